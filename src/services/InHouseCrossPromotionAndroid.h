#pragma once

#include <memory>
#include <string>

#include "engine/device/JavaBridge.h"
#include "services/InHouseCrossPromotionProvider.h"

namespace Korvalin::CrossPromotion {

// The provider over the Java plug-in. Its callback texts arrive on the plug-in's thread
// and are handed to the main thread, where this provider and then the manager read them.
// Without a Java VM (the desktop) it says so once and every call does nothing.
class InHouseCrossPromotionAndroid : public InHouseCrossPromotionProvider {
public:
    static constexpr const char* NAME = "CrossPromotion";
    static constexpr const char* PackageClassName = "com.korvalin.inhouseads2.InHouseAdsPlugin";

    InHouseCrossPromotionAndroid();
    ~InHouseCrossPromotionAndroid() override;

    bool initialized = false;
    std::unique_ptr<engine::AndroidJavaClass> javaClass;

    std::string Name() override { return NAME; }
    void ActiveHost(const std::string& param) override;
    engine::Routine Initialize() override;
    void OnApplicationPaused(bool isPaused) override;
    void OnEnabled() override {}
    void ShowInterstitial() override;
    void ShowRewardVideo() override;
    void ShowBanner() override;
    bool IsInterstitialReady() override { return initialized; }
    bool IsRewardVideoReady() override { return initialized; }

    void SetCurrentBundleId();
    void ActiveLog(bool isShow);
    void SetCurrentAppName();
    void SetCurrentVersion();

    // A callback text from the plug-in, on the main thread.
    void LogEvent(const std::string& eventData);

private:
    // Makes the class handle once and routes its texts; false without a channel.
    bool EnsureClass();
    void Call(const char* method, const std::string* arg = nullptr);
};

}  // namespace Korvalin::CrossPromotion

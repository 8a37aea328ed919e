#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

// Keeps the analytics user properties: the eight ad counters and the total play time,
// stored in the preferences and re-sent whole as analytics user properties on every
// change. A scene component of the service scene: the first to wake is the instance, a
// later one removes itself.
class UserPropertiesTracker : public engine::Component {
public:
    std::map<std::string, std::string> keyMap;
    // When the running play-time measurement began; unset until the first pause.
    std::optional<double> curTotalTime;

    // The registered tracker; null (with an error line) when none is.
    static UserPropertiesTracker* Instance();

    bool SetProperty(const std::string& key, const std::string& value);
    void AddInterstitialClickCount() { AddCount("fullads_click"); }
    void AddInterstitialShowCount() { AddCount("fullads_show"); }
    void AddInterstitialFinishCount() { AddCount("fullads_finish"); }
    void AddRewardVideoClickCount() { AddCount("videoads_click"); }
    void AddRewardVideoShowCount() { AddCount("videoads_show"); }
    void AddRewardVideoFinishCount() { AddCount("videoads_finish"); }
    void AddBannerAdsClickCount() { AddCount("bannerads_click"); }
    void AddBannerAdsShowCount() { AddCount("bannerads_show"); }
    void SetUID(const std::string& id) { SetProperty("uid", id); }

    // The app going to the background (true) or coming back (false), and the app quitting.
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();
    // Seconds on the clock the play time is measured with (tests replace it).
    static double (*&clock())() { return Kept().clock; }

    void Awake() override;
    void OnDestroy() override;

private:
    void AddCount(const std::string& key);
    void MeasurePlayTime();
    static double Now();

    struct KeptState {
        double (*clock)() = nullptr;
        engine::Ref<UserPropertiesTracker> instance;
    };
    static KeptState& Kept() { return engine::CurrentWorld().Get<KeptState>(); }
    int m_pauseListener = 0;
};

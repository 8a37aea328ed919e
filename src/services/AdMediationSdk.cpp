/*
 * Supplies the world's mediation SDK and implements one that never has an ad. Current creates a
 * VastAdSdk on first use unless Install has filled the slot. NoFillAdSdk queues its failure
 * events, so they do not arrive inside the call that caused them.
 */
#include "services/AdMediationSdk.h"

#include "services/DoOnMainThread.h"
#include "services/GameInitialManager.h"
#include "services/VastAdSdk.h"

namespace {

const AdMediationSdk::AdError kNoFill{509, "No Fill"};

// SDK events come later on the main thread, as a real network's would.
template <class F>
void Later(F f) {
    Korvalin::Utils::DoOnMainThread::QueueOnMainThread(std::move(f));
}

}  // namespace

AdMediationSdk& AdMediationSdk::Current() {
    Slot& slot = Kept();
    if (!slot.sdk) {
        // Stays null when the manager or its data is absent, and is passed on as null.
        const Korvalin::Utils::InitialSettingData* settings = nullptr;
        if (GameInitialManager::IsInstanceValid())
            if (const auto& data = GameInitialManager::Instance()->InitSettingData()) settings = &*data;
        slot.sdk = std::make_unique<VastAdSdk>(VastAdSdk::FromSettings(settings));
    }
    return *slot.sdk;
}

// Destroys the SDK held before, so references obtained from Current must no longer be used.
void AdMediationSdk::Install(std::unique_ptr<AdMediationSdk> sdk) { Kept().sdk = std::move(sdk); }

std::string NoFillAdSdk::EngineVersion() { return "Strumline engine"; }

void NoFillAdSdk::LoadInterstitial() {
    // Captures this, so the SDK must outlive the queued call; the handler is looked up only when
    // that runs.
    Later([this] {
        if (m_interstitial.onLoadFailed) m_interstitial.onLoadFailed(kNoFill);
    });
}

void NoFillAdSdk::ShowInterstitial() {
    Later([this] {
        if (m_interstitial.onShowFailed) m_interstitial.onShowFailed(kNoFill);
    });
}

void NoFillAdSdk::ShowRewardedVideo() {
    Later([this] {
        if (m_rewarded.onShowFailed) m_rewarded.onShowFailed(kNoFill);
    });
}

void NoFillAdSdk::LoadBanner(int, int, bool, const std::string&) {
    Later([this] {
        if (m_banner.onLoadFailed) m_banner.onLoadFailed(kNoFill);
    });
}

#include "services/AdHelper.h"

#include "services/Development.h"

void AdHelper::ShowRewardVideo(RewardType type, std::function<void()> onWatched, std::function<void()> onFailed) {
    if (VideoProvider& provider = videoProvider()) {
        provider(type, std::move(onWatched), std::move(onFailed));
        return;
    }
    Development::Log("Ads - no rewarded video in this build", LogType::Log);
    // Callers may pass an empty callback; invoking one would throw std::bad_function_call.
    if (onFailed) onFailed();
}

void AdHelper::ShowInterstitial(std::function<void()> onSuccess, std::function<void()> onFailed,
                                ClickShowAdsType type) {
    if (InterstitialProvider& provider = interstitialProvider()) {
        provider(type, std::move(onSuccess), std::move(onFailed));
        return;
    }
    Development::Log("Ads - no interstitial in this build", LogType::Log);
    if (onFailed) onFailed();
}

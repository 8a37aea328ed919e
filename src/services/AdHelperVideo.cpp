#include "services/AdHelper.h"

#include "services/Development.h"

void AdHelper::ShowRewardVideo(RewardType, std::function<void()>, std::function<void()> onFailed) {
    Development::Log("Ads - no rewarded video in this build", LogType::Log);
    if (onFailed) onFailed();
}

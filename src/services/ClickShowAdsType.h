#pragma once

#include <cstdint>
#include <string>

#include "services/RewardType.h"

namespace Korvalin::Utils {

// Why an interstitial or video is shown; NoRewardCallIntertitial stands in for a rewarded
// video that did not open.
enum class ClickShowAdsType : int32_t { IntertitialAds = 0, RewardVideoAds = 1, NoRewardCallIntertitial = 2 };

// The analytics texts; a value outside the enumeration gives "".
std::string ClickShowAdsTypeText(ClickShowAdsType type);

}  // namespace Korvalin::Utils

using Korvalin::Utils::ClickShowAdsType;

std::string RewardTypeText(RewardType type);

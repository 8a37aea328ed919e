#pragma once

#include <cstdint>

// Where an interstitial was asked for (reported with the ad's analytics).
enum class ClickShowAdsType : int32_t { IntertitialAds = 0, BackHome = 1, Replay = 2 };

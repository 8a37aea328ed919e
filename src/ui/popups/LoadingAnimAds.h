#pragma once

#include "engine/core/Component.h"

// Marks the ad-wait indicator's template (PopupHelper::LoadingAnimAds finds it by this).
class LoadingAnimAds : public engine::Component {};

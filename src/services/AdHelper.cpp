#include "services/AdHelper.h"

#include "services/Development.h"

void AdHelper::Initialize(const std::string&, UserPropertiesTracker*) {
    ++initializeCount();
    if (initialized) return;
    initialized = true;
    Development::Log("Ads - no ad provider in this build: ads stay off", LogType::Warning);
}

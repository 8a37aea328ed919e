#pragma once

#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "services/InitialSettingData.h"
#include "services/SingletonMono.h"

namespace engine {
class GameObject;
}

// Brings the outside services up in their fixed order: reads the build settings, starts
// the analytics / remote-configuration SDK at once, and 0.1 s later applies the logging
// and console switches and starts ad mediation and attribution. Sits in the service
// scene (the first one) and lives with it; other code reads the settings through
// Instance()->InitSettingData().
class GameInitialManager : public Korvalin::Utils::SingletonMono<GameInitialManager> {
public:
    // The build-settings text; unset when the file could not be read.
    std::optional<std::string> settingJson;
    engine::Ref<engine::GameObject> gmCommand;
    std::optional<Korvalin::Utils::InitialSettingData> initSettingData;
    bool errorConfig = false;

    const std::optional<Korvalin::Utils::InitialSettingData>& InitSettingData() const { return initSettingData; }
    bool IsCanShowLog() const { return !initSettingData || initSettingData->enable_log_analytics; }
    void ShowLog(const std::string& log) const;
    void ShowGM(bool isShow);
    void InitialService();

    void CheckFirebaseDependencyFinish(bool result);
    void SetDefaultValueForRemoteConfig();
    void OnRemoteConfigFetchComplete(bool result);

    // True once RoutineInitService has run (services started or skipped).
    bool isInitFinished() const { return m_initFinished; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    engine::Routine RoutineInitService();
    bool m_initFinished = false;
};

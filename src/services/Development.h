#pragma once

#include <atomic>
#include <string_view>

#include "engine/core/World.h"
#include "services/LogType.h"

// The switchable development logger: every development line goes through Log, and the
// build setting enable_log_analytics turns them all off at once. Kept per world; on from
// load until start-up applies the setting. Safe from any thread.
class Development {
public:
    static std::atomic<bool>& isActiveLog() { return Flags().isActiveLog; }
    // Developer shortcuts in play (the K key's power attack): off in a player's build;
    // start-up turns it on with the build setting that shows the developer console.
    static std::atomic<bool>& isDeveloperTools() { return Flags().isDeveloperTools; }

    static void SetActiveLog(bool isActive) { isActiveLog() = isActive; }
    // Error, Exception and unknown types go to the engine's error log, Warning to its
    // warning log, Log to its plain log; Assert is dropped.
    static void Log(std::string_view message, LogType type = LogType::Log);

private:
    struct FlagState {
        std::atomic<bool> isActiveLog{true};
        std::atomic<bool> isDeveloperTools{false};
    };
    static FlagState& Flags() { return engine::CurrentWorld().Get<FlagState>(); }
};

/*
 * Routes a message to the engine log by its type while the world's switch is on; unrecognised
 * types count as errors.
 */
#include "services/Development.h"

#include "engine/core/Log.h"

void Development::Log(std::string_view message, LogType type) {
    if (!isActiveLog()) return;
    switch (type) {
        case LogType::Assert: return;
        case LogType::Warning: engine::Log::Warning(message); return;
        case LogType::Log: engine::Log::Info(message); return;
        case LogType::Error:
        case LogType::Exception:
        default: engine::Log::Error(message); return;
    }
}

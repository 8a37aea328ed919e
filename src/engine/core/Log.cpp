/*
 * Sends each message to the console, an optional file and the registered listeners. The loggers,
 * settings and listeners belong to the current world and are guarded by one mutex. Write does its
 * console and file output under that lock, then calls a copy of the listeners after releasing it.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "engine/core/World.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace engine {

namespace {
struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> console;
    // Null until OpenFile succeeds; Write skips the file while it is null.
    std::shared_ptr<spdlog::logger> file;
    bool consoleOn = true;
    Log::Level consoleLeast = Log::Level::Warning;
    std::map<int, Log::Listener> listeners;
    int nextHandle = 1;
};
LogState& State() { return CurrentWorld().Get<LogState>(); }
spdlog::level::level_enum ToSpd(Log::Level l) {
    switch (l) {
        case Log::Level::Info: return spdlog::level::info;
        case Log::Level::Warning: return spdlog::level::warn;
        default: return spdlog::level::err;
    }
}
}  // namespace

void Log::Write(Level level, std::string_view message) {
    // Before the first world or after the last (start-up errors, exit) there is only stderr.
    if (!World::HasCurrent()) {
        // A string_view need not end in a null character, so the length is passed along.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
        return;
    }
    auto& s = State();
    std::map<int, Listener> listeners;
    {
        std::lock_guard lock(s.mutex);
        // Relies on Level being declared from least to most severe.
        if (s.consoleOn && level >= s.consoleLeast) {
            if (!s.console) {
                // Kept out of spdlog's registry: every world makes its own under this name.
                s.console = std::make_shared<spdlog::logger>("strumline",
                                                             std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
                s.console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
            }
            // The message goes in as an argument, so braces in it are not read as format fields.
            s.console->log(ToSpd(level), "{}", message);
        }
        if (s.file) s.file->log(ToSpd(level), "{}", message);
        // Calling a copy outside the lock lets a listener log or remove itself without deadlock. A
        // listener removed by another thread meanwhile may still get this line.
        listeners = s.listeners;
    }
    const std::string text(message);
    for (auto& [handle, listener] : listeners) listener(level, text);
}

bool Log::OpenFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    try {
        s.file = std::make_shared<spdlog::logger>(
            "strumline-file", std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, 4 * 1024 * 1024, 3));
        // Warnings and errors reach the disk at once, while Info lines may wait in the buffer.
        s.file->flush_on(spdlog::level::warn);
        return true;
    } catch (const spdlog::spdlog_ex&) {
        // A failed open also drops a file opened earlier.
        s.file.reset();
        return false;
    }
}

void Log::SetConsole(bool on) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleOn = on;
}

void Log::SetConsoleLevel(Level least) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleLeast = least;
}

int Log::AddListener(Listener listener) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.listeners[s.nextHandle] = std::move(listener);
    // Handles count up from 1, and removing a listener does not free its number.
    return s.nextHandle++;
}

void Log::RemoveListener(int handle) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.listeners.erase(handle);
}

}  // namespace engine

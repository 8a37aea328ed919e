#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The engine log: console, and a rotating file once the writable folder is known.
// Listeners see every line (tests, the developer console). Safe from any thread.
class Log {
public:
    enum class Level { Info, Warning, Error };

    static void Info(std::string_view message) { Write(Level::Info, message); }
    static void Warning(std::string_view message) { Write(Level::Warning, message); }
    static void Error(std::string_view message) { Write(Level::Error, message); }
    static void Write(Level level, std::string_view message);

    // Adds a rotating log file (a few MB, three files kept). Returns false if it cannot open.
    static bool OpenFile(const std::string& path);
    // Console output on or off (tests and benchmarks keep it quiet).
    static void SetConsole(bool on);
    // The least level the console shows (Warning unless asked); the file and the
    // listeners get every line.
    static void SetConsoleLevel(Level least);

    using Listener = std::function<void(Level, const std::string&)>;
    // Returns a handle for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int handle);
};

}  // namespace engine

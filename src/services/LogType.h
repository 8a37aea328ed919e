#pragma once

#include <cstdint>

// The engine's log types, as Development::Log takes them.
enum class LogType : int32_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

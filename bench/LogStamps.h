#pragma once

// For the start-up benchmarks that launch the real binary: reading the game's log stamps
// against the wall clock, and a returning player's data folder.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Milliseconds since local midnight, the clock of the log's [HH:MM:SS.mmm] stamps.
inline double DayMs(std::chrono::system_clock::time_point t) {
    const std::time_t s = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&s, &tm);
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count() % 1000000;
    return ((tm.tm_hour * 60.0 + tm.tm_min) * 60.0 + tm.tm_sec) * 1000.0 + static_cast<double>(us) / 1000.0;
}

// The stamp of the first line holding `text`, or -1.
inline double StampOf(const std::string& log, const std::string& text) {
    const size_t at = log.find(text);
    if (at == std::string::npos) return -1;
    const size_t open = log.rfind('[', log.rfind("] [", at));
    int h = 0, m = 0, s = 0, ms = 0;
    if (open == std::string::npos || std::sscanf(log.c_str() + open, "[%d:%d:%d.%d]", &h, &m, &s, &ms) != 4) return -1;
    return ((h * 60.0 + m) * 60.0 + s) * 1000.0 + ms;
}

// -1 for no values.
inline double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Makes the data folder one of a returning player: a first launch has written the
// preferences, and this marks the tutorial as seen in them.
inline void MarkTutorialSeen(const std::filesystem::path& data) {
    std::ifstream in(data / "prefs.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string prefs = text.str();
    const std::string from = "\\\"_isShow\\\":false", to = "\\\"_isShow\\\":true";
    if (size_t at = prefs.find(from); at != std::string::npos) prefs.replace(at, from.size(), to);
    std::ofstream(data / "prefs.json", std::ios::trunc) << prefs;
}

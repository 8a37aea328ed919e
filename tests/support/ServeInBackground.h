#pragma once

#include <httplib.h>

#include <chrono>
#include <thread>

// Runs a bound server's loop on its own thread and returns once the loop is running: a
// stop() that came before the loop began would be missed, and the join would wait for ever.
inline std::thread ServeInBackground(httplib::Server& server) {
    std::thread loop([&server] { server.listen_after_bind(); });
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server.is_running() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return loop;
}

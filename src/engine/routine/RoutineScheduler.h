#pragma once

namespace engine {

// Resumes timed routines once per frame (App::Frame calls Step).
class RoutineScheduler {
public:
    static void Step();
};

}  // namespace engine

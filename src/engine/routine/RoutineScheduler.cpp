#include "engine/routine/RoutineScheduler.h"

namespace engine {

void RoutineScheduler::Step() {}

}  // namespace engine

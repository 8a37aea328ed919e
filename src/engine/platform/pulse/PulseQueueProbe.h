#pragma once

#include <memory>
#include <string>

#include "engine/platform/AudioDevice.h"

namespace engine {

// Asks the PulseAudio server, ten times a second, how much of this process's playback is
// still to be heard: its stream's queue in the server plus the sink's latency. SDL keeps its
// stream to itself, so this is a second connection to the same server, found by the process
// id the server records for each stream. libpulse is opened at run time, as SDL opens it;
// without it, or without a server, there are simply no reports. Everything runs on the
// probe's own thread; destroying the probe stops it.
class PulseQueueProbe {
public:
    static std::unique_ptr<PulseQueueProbe> Start(AudioDevice::QueueReport report);
    ~PulseQueueProbe();
    PulseQueueProbe(const PulseQueueProbe&) = delete;
    PulseQueueProbe& operator=(const PulseQueueProbe&) = delete;

    struct State;

private:
    explicit PulseQueueProbe(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

}  // namespace engine

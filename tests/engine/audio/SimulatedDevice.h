#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

// A sound card in software, for the music clock's tests and benchmark: the hardware eats
// frames from its queue at a steady rate (a little off nominal, as real crystals are);
// the driver thread runs the mixer callback whenever the queue is down to one buffer,
// waking late by a random amount; frames run at 60 fps with their own small jitter. It
// records how far the source's clock is from what the hardware has really played.
struct SimulatedDevice {
    struct Config {
        int rate = 48000;
        int bufferFrames = 1024;
        double seconds = 60;
        double driftPpm = 40;          // hardware rate against the monotonic clock
        double wakeJitterSec = 0.002;  // the callback thread wakes up to this late
        double spikeChance = 0.01;     // ... and now and then much later
        double spikeSec = 0.006;
        double frameJitterSec = 0.0005;
        double fps = 60;
        double warmupSec = 0.5;                         // before this, errors are not counted
        std::vector<std::pair<double, double>> stalls;  // [from, to): the callback thread is blocked
        unsigned seed = 7;
    };
    struct Result {
        double maxErrorMs = 0;
        double maxJitterMs = 0;
        double maxBackwardsMs = 0;  // how far the clock ever stepped back (0 if never)
        double finalErrorMs = 0;
        int frames = 0;
    };

    static Result Run(const Config& c, engine::AudioSource& source) {
        double now = 1000;  // monotonic seconds, far from 0 like a real steady clock
        engine::AudioSystem::InitManual(c.rate, c.bufferFrames, 0, [&now] { return now; });
        source.SetClip(engine::AudioClip::FromPcm(
            std::vector<int16_t>(static_cast<size_t>((c.seconds + 5) * c.rate), 100), c.rate, 1, "long"));
        source.Play();

        std::mt19937 rng(c.seed);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const double hwRate = c.rate * (1.0 + c.driftPpm * 1e-6);
        std::vector<float> buffer(2 * static_cast<size_t>(c.bufferFrames));
        double t = 0, played = 0, handed = 0;
        double nextCallback = 0;
        int frame = 1;
        double nextFrame = 1.0 / c.fps;
        Result r;
        double lastClock = 0, lastTruth = 0;
        bool counting = false;
        auto stalledUntil = [&](double at) {
            for (auto [from, to] : c.stalls)
                if (at >= from && at < to) return to;
            return at;
        };
        while (t < c.seconds) {
            const bool isCallback = nextCallback <= nextFrame;
            const double next = isCallback ? nextCallback : nextFrame;
            played = std::min(handed, played + hwRate * (next - t));
            t = next;
            now = 1000 + t;
            if (isCallback) {
                engine::AudioSystem::RenderManual(buffer.data(), c.bufferFrames);
                handed += c.bufferFrames;
                const double level = handed - played;
                double due = level <= c.bufferFrames ? t + 50e-6 : t + (level - c.bufferFrames) / hwRate;
                due += unit(rng) * c.wakeJitterSec;
                if (unit(rng) < c.spikeChance) due += c.spikeSec;
                nextCallback = stalledUntil(due);
            } else {
                engine::AudioSystem::Update(static_cast<float>(1.0 / c.fps));
                const double clock = source.timePrecise();
                const double truth = played / c.rate;
                if (counting) {
                    r.maxErrorMs = std::max(r.maxErrorMs, std::abs(clock - truth) * 1000);
                    r.maxJitterMs = std::max(r.maxJitterMs, std::abs((clock - lastClock) - (truth - lastTruth)) * 1000);
                }
                r.maxBackwardsMs = std::max(r.maxBackwardsMs, (lastClock - clock) * 1000);
                r.finalErrorMs = std::abs(clock - truth) * 1000;
                counting = t >= c.warmupSec;
                lastClock = clock;
                lastTruth = truth;
                ++r.frames;
                ++frame;
                nextFrame = frame / c.fps + unit(rng) * c.frameJitterSec;
            }
        }
        return r;
    }
};

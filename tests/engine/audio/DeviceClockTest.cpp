#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/audio/DeviceClock.h"

using engine::DeviceClock;

namespace {

constexpr int kRate = 44100;
constexpr int kBuffer = 1024;

// A sound server behind a driver: the server plays in real time from `startSec` and keeps
// `queueSec` of audio ahead of the listener; the driver takes one callback's frames and
// passes them on as the server asks, so the next callback comes when they are all gone.
// `prefillSec`: the driver fills that much at once as it starts (callbacks in a burst).
struct Output {
    double startSec = 100;
    double queueSec = 0.015;
    double prefillSec = 0;
    double jumpAtSec = -1;  // the server skips ahead (an underrun dropped) by jumpSec there
    double jumpSec = 0;
    double ppmFast = 0;   // the server's pace against the steady clock
    double noiseSec = 0;  // each report is up to this far out, and one in ten a buffer out

    double Pace() const { return kRate * (1.0 + ppmFast * 1e-6); }
    double HeardFrames(double t) const {
        double heard = (t - startSec) * Pace();
        if (jumpAtSec >= 0 && t >= jumpAtSec) heard -= jumpSec * Pace();
        return std::max(0.0, heard);
    }

    // Callback stamps and queue reports, in time order, up to `untilSec`.
    void Run(DeviceClock& clock, double untilSec, std::vector<double>* errorsMs) const {
        int64_t handed = 0;
        // The burst: everything up to the prefill handed at the start.
        double t = startSec - queueSec;
        while (static_cast<double>(handed) < prefillSec * kRate) {
            clock.OnCallback(handed, kBuffer, t);
            handed += kBuffer;
            t += 0.0001;
        }
        const int64_t prefill = handed;
        double nextReport = startSec + 0.05;
        std::mt19937 rng(3);
        std::uniform_real_distribution<double> noise(-noiseSec, noiseSec);
        for (;;) {
            // The next callback: when the server has taken every frame handed so far.
            const double given = static_cast<double>(handed);
            double due = startSec + (given - queueSec * kRate) / Pace();
            if (jumpAtSec >= 0 && due >= jumpAtSec) due += jumpSec;
            t = std::max(t, due);
            while (nextReport < t && nextReport < untilSec) {
                // The server holds the prefill, or else its queue, of what it was handed.
                const double heard = HeardFrames(nextReport);
                const double received = std::min(given, std::max<double>(prefill, heard + queueSec * kRate));
                double queued = (received - heard) / kRate + noise(rng);
                if (noiseSec > 0 && rng() % 10 == 0) queued -= static_cast<double>(kBuffer) / kRate;
                clock.OnQueueReport(nextReport, nextReport + 0.0002, queued);
                if (errorsMs && nextReport > startSec + 0.2)
                    errorsMs->push_back((clock.PlayedFrames(nextReport + 0.0004) - HeardFrames(nextReport + 0.0004)) /
                                        kRate * 1000.0);
                nextReport += 0.1;
            }
            if (t >= untilSec) return;
            clock.OnCallback(handed, kBuffer, t);
            handed += kBuffer;
        }
    }
};

double WorstMs(const std::vector<double>& errors, size_t from = 0) {
    double worst = 0;
    for (size_t i = from; i < errors.size(); ++i) worst = std::max(worst, std::abs(errors[i]));
    return worst;
}

}  // namespace

TEST(DeviceClockTest, TheOutputsQueueReportsPlaceTheClockWhateverTheServerHolds) {
    struct Case {
        const char* what;
        double queueSec;
        double prefillSec;
        double ppmFast;
        double settleSec;  // a drift shows only once two seconds of reports line up
        double noiseSec;
        double withinMs;
    };
    const Case cases[] = {
        {"a server holding less than a buffer", 0.008, 0, 0, 0, 0, 0.5},
        {"a Bluetooth sink", 0.2, 0, 0, 0, 0, 0.5},
        {"a driver that fills 1.4 s as it starts", 0.015, 1.4, 0, 0, 0, 0.5},
        {"a null sink that runs 460 ppm fast", 0.015, 0, 460, 0, 0, 0.5},
        {"a sink that runs 2000 ppm slow", 0.015, 0, -2000, 2.5, 0, 0.5},
        // As noisy as a null sink's reports are, and a tenth of them a buffer out.
        {"noisy reports from a sink 460 ppm fast", 0.015, 0, 460, 2.5, 0.004, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Output out;
        out.queueSec = c.queueSec;
        out.prefillSec = c.prefillSec;
        out.ppmFast = c.ppmFast;
        out.noiseSec = c.noiseSec;
        DeviceClock clock(kRate, kBuffer, 0);
        std::vector<double> errors;
        out.Run(clock, out.startSec + 30, &errors);
        ASSERT_GT(errors.size(), 100u);
        // Errors are sampled every 100 ms from 0.2 s after the server starts.
        EXPECT_LT(WorstMs(errors, static_cast<size_t>(c.settleSec * 10)), c.withinMs);
    }
}

TEST(DeviceClockTest, BadReportsAreDroppedAndARealJumpIsFollowed) {
    Output out;
    DeviceClock clock(kRate, kBuffer, 0);
    out.Run(clock, out.startSec + 5, nullptr);
    const double at = out.startSec + 5;
    const double before = clock.PlayedFrames(at);
    // A slow round trip, and a quick one that is a second out: neither moves the clock.
    clock.OnQueueReport(at - 0.05, at - 0.03, 1.0);
    EXPECT_NEAR(clock.PlayedFrames(at), before, 1.0);
    clock.OnQueueReport(at - 0.01, at - 0.0098, 1.0);
    EXPECT_NEAR(clock.PlayedFrames(at), before, 1.0);

    // The server drops 50 ms: within a few reports the clock has followed.
    Output jumped = out;
    jumped.jumpAtSec = out.startSec + 6;
    jumped.jumpSec = 0.05;
    DeviceClock followed(kRate, kBuffer, 0);
    std::vector<double> errors;
    jumped.Run(followed, out.startSec + 9, &errors);
    // Reports come every 100 ms from 0.25 s on: the last second is well after the jump.
    ASSERT_GT(errors.size(), 10u);
    EXPECT_LT(WorstMs(errors, errors.size() - 10), 1.0);
}

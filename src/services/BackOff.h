#pragma once

#include <algorithm>
#include <random>

// Retry delays that double from `initialSec` up to `maxSec`, each drawn at random from the
// upper half of its step so that many players cut off together do not return together.
// Not thread-safe: each client keeps its own.
class BackOff {
public:
    BackOff(double initialSec, double maxSec) : m_initialSec(initialSec), m_maxSec(maxSec), m_step(initialSec) {}

    double Next() {
        const double step = m_step;
        m_step = std::min(m_maxSec, m_step * 2);
        std::uniform_real_distribution<double> jitter(step * 0.5, step);
        return jitter(m_random);
    }
    void Reset() { m_step = m_initialSec; }

private:
    double m_initialSec;
    double m_maxSec;
    double m_step;
    std::mt19937 m_random{std::random_device{}()};
};

#pragma once

namespace engine {

// Least squares of y on x. Give x about a nearby origin (seconds since a recent stamp, not
// since boot) to keep the sums well conditioned.
struct LineFit {
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;

    void Add(double x, double y) {
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    // False (and nothing written) while the points do not span two distinct x.
    bool Solve(double* slope, double* intercept) const {
        const double den = n * sxx - sx * sx;
        if (den < 1e-12) return false;
        *slope = (n * sxy - sx * sy) / den;
        *intercept = InterceptFor(*slope);
        return true;
    }
    // The best intercept for a slope of one's own (say, a clamped one); needs a point.
    double InterceptFor(double slope) const { return (sy - slope * sx) / n; }
};

}  // namespace engine

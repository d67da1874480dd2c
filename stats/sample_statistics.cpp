// Moments from compensated sums of scaled values, quartiles from the sorted values.
#include "sample_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace stats {

namespace {

// A sum with its rounding errors gathered apart (Neumaier), so that many terms of mixed sizes
// add up as if each addition were exact, to within a unit or two in the last place.
class CompensatedSum {
public:
    void add(double v) {
        const double t = sum_ + v;
        error_ += std::fabs(sum_) >= std::fabs(v) ? (sum_ - t) + v : (v - t) + sum_;
        sum_ = t;
    }
    double value() const { return sum_ + error_; }

private:
    double sum_ = 0, error_ = 0;
};

std::optional<double> finite(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// The central sums of a variable, of its values scaled by 2^scale so that the largest lies in
// [1, 2): the deviations from the mean then stay below 4 and their fourth powers below 256.
struct Central {
    int scale = 0;
    double mean = 0;     // of the scaled values
    double rounded = 0;  // the mean as first rounded, from which the deviations are taken
    double error = 0;    // the mean's rounding: the deviations' own mean
    double m2 = 0, m3 = 0, m4 = 0;  // sums of the deviations' powers, about the exact mean
    bool finite = true;

    // A value's deviation from the exact mean, of the scaled values.
    double deviation(double value) const { return (std::ldexp(value, scale) - rounded) - error; }
};

Central central(const std::vector<double>& v) {
    Central c;
    const auto n = static_cast<double>(v.size());
    double largest = 0;
    for (const double a : v) largest = std::max(largest, std::fabs(a));
    if (!std::isfinite(largest)) {
        c.finite = false;
        return c;
    }
    c.scale = largest > 0 ? -std::ilogb(largest) : 0;
    if (std::all_of(v.begin(), v.end(), [&](double a) { return a == v.front(); })) {
        // Equal values: the mean is the value and no deviation is more than zero, exactly.
        c.mean = c.rounded = v.empty() ? 0 : std::ldexp(v.front(), c.scale);
        return c;
    }
    CompensatedSum sum;
    for (const double a : v) sum.add(std::ldexp(a, c.scale));
    c.mean = sum.value() / n;
    // The mean is a rounded value: the deviations from it add up to n times its error, which
    // the central sums below take out.
    CompensatedSum s1, s2, s3, s4;
    for (const double a : v) {
        const double d = std::ldexp(a, c.scale) - c.mean;
        const double d2 = d * d;
        s1.add(d), s2.add(d2), s3.add(d2 * d), s4.add(d2 * d2);
    }
    const double e = s1.value() / n;
    const double p1 = s1.value(), p2 = s2.value(), p3 = s3.value(), p4 = s4.value();
    c.rounded = c.mean;
    c.error = e;
    c.mean += e;
    c.m2 = std::max(0.0, p2 - e * p1);
    c.m3 = p3 - 3 * e * p2 + 3 * e * e * p1 - n * e * e * e;
    c.m4 = p4 - 4 * e * p3 + 6 * e * e * p2 - 4 * e * e * e * p1 + n * e * e * e * e;
    return c;
}

// Type 7: the order statistics at h = (n - 1) p and the next, interpolated linearly.
double quantile(const std::vector<double>& sorted, std::size_t quarters) {
    const std::size_t steps = (sorted.size() - 1) * quarters;
    const std::size_t low = steps / 4;
    const double fraction = static_cast<double>(steps % 4) / 4;
    const double a = sorted[low];
    if (fraction == 0) return a;
    const double b = sorted[low + 1];
    const double step = b - a;
    // Two values near opposite ends of the doubles' range: their difference would overflow.
    if (!std::isfinite(step)) return (1 - fraction) * a + fraction * b;
    return a + fraction * step;
}

Variable variable(std::vector<double>& v, const Central& c) {
    Variable out;
    const std::size_t count = v.size();
    const auto n = static_cast<double>(count);
    if (count == 0) return out;
    std::sort(v.begin(), v.end());
    out.min = v.front();
    out.max = v.back();
    out.q1 = finite(quantile(v, 1));
    out.median = finite(quantile(v, 2));
    out.q3 = finite(quantile(v, 3));
    if (!c.finite) return out;
    out.mean = finite(std::ldexp(c.mean, -c.scale));
    if (count < 2) return out;
    const double variance = c.m2 / (n - 1);  // scaled
    const double sd = std::sqrt(variance);
    out.sd = finite(std::ldexp(sd, -c.scale));
    out.se = finite(std::ldexp(sd / std::sqrt(n), -c.scale));
    if (c.m2 == 0) return out;
    // The standardised deviations' sums: m3 / sd^3 and m4 / sd^4, the sd's scale cancelling.
    if (count >= 3) {
        const double z3 = c.m3 / (variance * sd);
        out.skewness = finite(n / ((n - 1) * (n - 2)) * z3);
    }
    if (count >= 4) {
        const double z4 = c.m4 / (variance * variance);
        out.kurtosis = finite(n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) * z4 -
                              3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3)));
    }
    return out;
}

}  // namespace

SampleStatistics sample_statistics(std::vector<double>& x, std::vector<double>& y) {
    SampleStatistics s;
    s.n = static_cast<std::int64_t>(x.size());
    const Central cx = central(x), cy = central(y);
    if (s.n >= 2 && cx.finite && cy.finite && cx.m2 > 0 && cy.m2 > 0) {
        CompensatedSum products;
        for (std::size_t i = 0; i < x.size(); ++i) {
            products.add((cx.deviation(x[i]) * cy.deviation(y[i])));
        }
        const double r = products.value() / (std::sqrt(cx.m2) * std::sqrt(cy.m2));
        s.r_xy = std::clamp(r, -1.0, 1.0);
    }
    s.x = variable(x, cx);
    s.y = variable(y, cy);
    return s;
}

}  // namespace stats

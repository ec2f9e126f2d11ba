#include "tools/painter/trig.hpp"

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <limits>

// Every operation below must be rounded to double as it is written: no wider registers (x87)
// and no fused multiply-adds (the painter's CMakeLists turns contraction off).
static_assert(std::numeric_limits<double>::is_iec559, "the pictures need IEEE 754 doubles");
static_assert(FLT_EVAL_METHOD == 0, "the pictures need doubles evaluated as doubles (SSE2)");

namespace painter {
namespace {

// Pi / 2 in two parts: the first has 33 significant bits, so k times it is exact for any k below
// 2^20, and x - k * pi/2 loses nothing to cancellation.
constexpr double HALF_PI_HIGH = 1.57079632673412561417e+00;
constexpr double HALF_PI_LOW = 6.07710050650619224932e-11;
constexpr double TWO_OVER_PI = 6.36619772367581382433e-01;

// The Taylor series on [-pi/4, pi/4], to the term below one part in 2^60.
double sine_near_zero(double r) {
    const double r2 = r * r;
    double sum = 1.0 / 355687428096000.0; // 1/17!
    for (const double term : {-1.0 / 1307674368000.0, 1.0 / 6227020800.0, -1.0 / 39916800.0,
                              1.0 / 362880.0, -1.0 / 5040.0, 1.0 / 120.0, -1.0 / 6.0})
        sum = sum * r2 + term;
    return r + r * r2 * sum;
}

double cosine_near_zero(double r) {
    const double r2 = r * r;
    double sum = -1.0 / 6402373705728000.0; // -1/18!
    for (const double term : {1.0 / 20922789888000.0, -1.0 / 87178291200.0, 1.0 / 479001600.0,
                              -1.0 / 3628800.0, 1.0 / 40320.0, -1.0 / 720.0, 1.0 / 24.0})
        sum = sum * r2 + term;
    return 1.0 - 0.5 * r2 + r2 * r2 * sum;
}

// sin(x + quarter * pi/2), the angle brought to [-pi/4, pi/4] first.
double turned_sine(double x, int quarter) {
    const double k = std::floor(x * TWO_OVER_PI + 0.5);
    const double r = (x - k * HALF_PI_HIGH) - k * HALF_PI_LOW;
    switch ((static_cast<long long>(k) + quarter) & 3) {
    case 0:
        return sine_near_zero(r);
    case 1:
        return cosine_near_zero(r);
    case 2:
        return -sine_near_zero(r);
    default:
        return -cosine_near_zero(r);
    }
}

} // namespace

double sine(double x) {
    return turned_sine(x, 0);
}

double cosine(double x) {
    return turned_sine(x, 1);
}

} // namespace painter

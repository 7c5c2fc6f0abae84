#include "calc/count/arithmetic/floor_sqrt.h"

#include <cmath>

#include "console/write_formatted.h"

void math_error_report() {
    write_formatted(standard_error, "%s: %s error\n", "sqrt", "DOMAIN");
}

std::int32_t floor_sqrt(std::int32_t x) {
    if (x < 0) {
        math_error_report();
        return 0;
    }
    // The double estimate is within one of the root for every 32-bit x; the
    // products are taken in 64 bits, where (r + 1)^2 cannot overflow.
    std::int64_t root = static_cast<std::int64_t>(std::sqrt(static_cast<double>(x)));
    while (root * root > x) root--;
    while ((root + 1) * (root + 1) <= x) root++;
    return static_cast<std::int32_t>(root);
}

// The integer square root of the count, with its domain report.
#pragma once

#include <cstdint>

// Writes "sqrt: DOMAIN error" and a line end on standard error.
void math_error_report();

// The largest r with r*r <= x for x >= 0. For x < 0 it reports the domain
// error and gives 0.
std::int32_t floor_sqrt(std::int32_t x);

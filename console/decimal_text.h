// The one decimal writer: formatted output and the time stamp both use it.
#pragma once

#include <cstdint>

// The most characters put_decimal writes: a sign and 19 digits.
constexpr int decimal_text_capacity = 20;

// Writes the decimal text of `value` from `at`: "-" for a negative value,
// then the digits of its magnitude, with leading zeros up to `least_digits`
// digits (at most 19). No NUL. Returns the end of the text.
char* put_decimal(std::int64_t value, int least_digits, char* at);

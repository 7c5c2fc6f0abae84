/*
 * Checks the decimal writer on zero padding, on signs and on both ends of the 32-bit and 64-bit
 * ranges.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/decimal_text.h"

TEST(decimal_text, put_decimal) {
    const struct {
        std::int64_t value;
        int least_digits;
        const char* text;
    } rows[] = {
        {0, 1, "0"},       {0, 2, "00"},         {7, 2, "07"},          {1992, 4, "1992"},
        {12345, 4, "12345"}, {-7, 1, "-7"},       {-7, 3, "-007"},       {INT32_MIN, 1, "-2147483648"},
        {INT64_MAX, 1, "9223372036854775807"},   {INT64_MIN, 1, "-9223372036854775808"},
        {5, 19, "0000000000000000005"},
    };
    for (const auto& row : rows) {
        // The text is taken from the start up to the returned end, so no terminator is relied on.
        // least_digits leaves the sign out: -7 with 3 gives -007.
        char text[decimal_text_capacity + 1] = {};
        char* end = put_decimal(row.value, row.least_digits, text);
        EXPECT_EQ(std::string(text, end), row.text) << row.value << ", at least " << row.least_digits;
    }
}

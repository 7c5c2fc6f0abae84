#include "console/decimal_text.h"

char* put_decimal(std::int64_t value, int least_digits, char* at) {
    // The magnitude in unsigned arithmetic, where the most negative value
    // has a counterpart.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    char reversed[decimal_text_capacity];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count < least_digits) reversed[count++] = '0';
    if (value < 0) *at++ = '-';
    while (count > 0) *at++ = reversed[--count];
    return at;
}

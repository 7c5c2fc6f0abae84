#include "console/write_formatted.h"

#include <cstdarg>
#include <cstdint>

#include "console/text_io.h"

namespace {
// Decimal text of `value`, the most negative one included: the magnitude is
// taken in 64 bits, where -2147483648 has a positive counterpart.
void format_decimal(std::int32_t value, char (&digits)[12]) {
    std::int64_t magnitude = value < 0 ? -std::int64_t{value} : std::int64_t{value};
    char reversed[11];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    int length = 0;
    if (value < 0) digits[length++] = '-';
    while (count > 0) digits[length++] = reversed[--count];
    digits[length] = '\0';
}

bool write_text(text_stream& stream, const char* text, int& produced) {
    for (; *text != '\0'; ++text, ++produced) {
        if (!write_char(stream, static_cast<unsigned char>(*text))) return false;
    }
    return true;
}
}  // namespace

int write_formatted(text_stream& stream, const char* format, ...) {
    std::va_list values;
    va_start(values, format);
    int produced = 0;
    bool written = true;
    for (const char* at = format; *at != '\0' && written; ++at) {
        if (at[0] == '%' && at[1] == 'l' && at[2] == 'd') {
            char digits[12];
            format_decimal(va_arg(values, std::int32_t), digits);
            written = write_text(stream, digits, produced);
            at += 2;
        } else if (at[0] == '%' && at[1] == 's') {
            written = write_text(stream, va_arg(values, const char*), produced);
            at += 1;
        } else {
            written = write_char(stream, static_cast<unsigned char>(*at));
            produced++;
        }
    }
    va_end(values);
    return written ? produced : -1;
}

/*
 * Walks a format once, sending literal characters and converted values through write_char, so line
 * ends are translated below the count kept here. The first refused character stops the walk, and
 * end_call still runs afterwards to empty a console's buffer.
 */
#include "console/write_formatted.h"

#include <cstdarg>
#include <cstdint>

#include "console/decimal_text.h"
#include "console/stream_buffer.h"
#include "console/text_io.h"

namespace {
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
        // The tests stop at the first mismatch, so a format ending in '%' is not read past its
        // NUL. A '%' that starts neither directive is written as it stands.
        if (at[0] == '%' && at[1] == 'l' && at[2] == 'd') {
            // One more than put_decimal's limit, for the NUL it leaves out.
            char digits[decimal_text_capacity + 1];
            *put_decimal(va_arg(values, std::int32_t), 1, digits) = '\0';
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
    // A console gets the call in one request, so the whole call is there at once.
    if (!end_call(stream)) written = false;
    return written ? produced : -1;
}

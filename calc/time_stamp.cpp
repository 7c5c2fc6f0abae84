#include "calc/time_stamp.h"

#include "console/decimal_text.h"
#include "console/write_formatted.h"

namespace {
constexpr const char* day_names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* month_names[] = {"January", "February", "March",     "April",
                                       "May",     "June",     "July",      "August",
                                       "September", "October", "November", "December"};

void put_abbreviation(const char* name, char*& at) {
    for (int i = 0; i < 3; ++i) *at++ = name[i];
}

// At least `width` digits, or as many as the value has beyond them (a leap
// second, or a year past 9999, still shows in full); a negative field shows
// as zeros.
void put_number(int value, int width, char*& at) { at = put_decimal(value < 0 ? 0 : value, width, at); }
}  // namespace

void format_time_stamp(const calendar_fields& fields, char (&text)[time_stamp_capacity]) {
    char* at = text;
    put_abbreviation(day_names[fields.weekday], at);
    *at++ = ' ';
    put_abbreviation(month_names[fields.month], at);
    *at++ = ' ';
    put_number(fields.day, 2, at);
    *at++ = ' ';
    put_number(fields.hour, 2, at);
    *at++ = ':';
    put_number(fields.minute, 2, at);
    *at++ = ':';
    put_number(fields.second, 2, at);
    *at++ = ' ';
    put_number(fields.year, 4, at);
    *at++ = '\n';
    *at = '\0';
}

int print_time_stamp() {
    calendar_fields fields = sys_local_time(sys_clock_seconds());
    char text[time_stamp_capacity];
    format_time_stamp(fields, text);
    write_formatted(standard_output, "%s\n", text);
    return 0;
}

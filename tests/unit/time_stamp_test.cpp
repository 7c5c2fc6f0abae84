/*
 * Checks the printed time stamp against expected lines for fixed clock readings, and the day and
 * month names through the formatter alone. The first test sets the fake clock, prints to standard
 * output and compares the flushed bytes; the second passes calendar fields straight to
 * format_time_stamp.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "calc/time_stamp.h"
#include "tests/unit/console_fixture.h"

namespace {
struct stamp_case {
    std::int64_t reading;
    const char* line;
};

const std::vector<stamp_case> stamp_cases = {
    {utc_seconds(1992, 1, 5, 9, 3, 7), "Sun Jan 05 09:03:07 1992"},
    {utc_seconds(2000, 2, 29, 12, 0, 0), "Tue Feb 29 12:00:00 2000"},
    {utc_seconds(1970, 1, 1, 0, 0, 0), "Thu Jan 01 00:00:00 1970"},
    {utc_seconds(2009, 8, 7, 6, 5, 4), "Fri Aug 07 06:05:04 2009"},
    {utc_seconds(1999, 12, 31, 23, 59, 59), "Fri Dec 31 23:59:59 1999"},
    {utc_seconds(2038, 1, 19, 3, 14, 7), "Tue Jan 19 03:14:07 2038"},
    // Past the 32-bit time value: the platform's 64-bit time takes over.
    {utc_seconds(2038, 1, 19, 3, 14, 8), "Tue Jan 19 03:14:08 2038"},
    {utc_seconds(2040, 2, 29, 0, 0, 0), "Wed Feb 29 00:00:00 2040"},
    {utc_seconds(2026, 11, 30, 18, 45, 10), "Mon Nov 30 18:45:10 2026"},
    {utc_seconds(2026, 12, 20, 0, 0, 9), "Sun Dec 20 00:00:09 2026"},
};
}  // namespace

class time_stamp_test : public console_test {};

// Two stamps in one second, as around a quick count, are the same line.
TEST_F(time_stamp_test, stamp_line_and_empty_line) {
    for (const stamp_case& row : stamp_cases) {
        SCOPED_TRACE(row.line);
        // A fresh fake and fresh streams for each row keep the output of the row before out of the
        // comparison.
        reset_fake_system();
        set_up_standard_streams();
        fake_system().clock_seconds = row.reading;
        EXPECT_EQ(print_time_stamp(), 0);
        EXPECT_EQ(print_time_stamp(), 0);
        // The formatter ends its text with one line end; the printed stamp has an empty line after
        // it, and each line end goes out as "\r\n".
        const std::string stamp_lines = std::string(row.line) + "\r\n\r\n";
        EXPECT_EQ(flushed_output(1), stamp_lines + stamp_lines);
    }
}

TEST_F(time_stamp_test, every_name_abbreviates_to_three_letters) {
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int month = 0; month < 12; ++month) {
        char text[time_stamp_capacity];
        // Months count from 0. The weekday is taken as given, not worked out from the date: 1
        // January 2001 was a Monday, yet month 0 expects "Sun".
        format_time_stamp(calendar_fields{2001, month, 1, 0, 0, 0, month % 7}, text);
        EXPECT_EQ(std::string(text), std::string(days[month % 7]) + " " + months[month] +
                                         " 01 00:00:00 2001\n");
    }
}

// The date-and-time line that frames each count.
#pragma once

#include "platform/system.h"

// "Sun Jan 05 09:03:07 1992\n" is 25 characters; the room beyond them takes
// a year of up to ten digits.
constexpr int time_stamp_capacity = 32;

// Lays out `fields` as "%a %b %d %H:%M:%S %Y\n" with English names and
// two-digit fields; `text` gets the characters and a NUL.
void format_time_stamp(const calendar_fields& fields, char (&text)[time_stamp_capacity]);

// Reads the clock once and writes its local date and time, then an empty
// line, on standard output. Always returns 0.
int print_time_stamp();

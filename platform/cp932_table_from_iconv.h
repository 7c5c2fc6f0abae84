// The code page 932 table from the C library's own converter (iconv,
// "CP932" to "UTF-8"). POSIX only.
#pragma once

#include "platform/cp932_to_utf8.h"

// Fills every entry of `table`; an entry that the converter refuses gets
// length 0. False, with the table left empty, when no such converter can be
// opened (or no memory for it). Takes the converter's memory while it runs
// and gives it back.
bool fill_cp932_table_from_iconv(cp932_table& table);

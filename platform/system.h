// The program's only view of the operating system: handles, memory, the clock
// and the interrupt. One real implementation a platform, chosen in CMake:
// posix_system.cpp, windows_system.cpp, web_system.cpp; the portable tests
// link a fake in its place (fake_system.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

// Reads up to `size` bytes from `handle`, waiting for them on a non-blocking
// handle too. Returns the count delivered, 0 at end of input, or -1 when the
// request failed.
long sys_read(int handle, unsigned char* bytes, std::size_t size);

// Makes the layer's choices about output once at start, before the first
// write: a standard handle that is a terminal in a UTF-8 locale gets code page
// 932 text as UTF-8; every other handle gets the bytes as they are.
void sys_start_output();

// At the normal end, after the streams are flushed: writes out what the layer
// still holds (a lead byte whose trail never came, as it is). False when
// that write was refused.
bool sys_finish_output();

// The most bytes the streams hand one sys_write at a time: their block. A
// layer that converts them keeps room for a whole block, so that one call of
// the program stays one request.
constexpr std::size_t sys_stream_block = 1024;

// Writes `size` bytes to `handle`, retrying (and on a non-blocking handle
// waiting) until all are taken or the system refuses. Returns the count taken;
// less than `size` means the write failed. A lead byte held back for its trail
// counts as taken. A handle whose reader has gone (a broken pipe) ends the
// process at once with status 141, the status of an end by SIGPIPE.
std::size_t sys_write(int handle, const unsigned char* bytes, std::size_t size);

// True when `handle` is a character device (a terminal, /dev/null, ...).
bool sys_is_character_device(int handle);

// Moves the position of `handle` back by `count` bytes; a handle that cannot
// seek (a pipe, a terminal) is left as it is.
void sys_move_back(int handle, std::size_t count);

// Stream buffers come from here; nullptr when no memory can be had.
unsigned char* sys_allocate(std::size_t size);
void sys_release(unsigned char* bytes);

// The current time in whole seconds since 1970-01-01 00:00:00 UTC.
std::int64_t sys_clock_seconds();

struct calendar_fields {
    int year;     // e.g. 1992
    int month;    // 0 = January .. 11 = December
    int day;      // 1..31
    int hour;     // 0..23
    int minute;   // 0..59
    int second;   // 0..59 (60 on a leap second)
    int weekday;  // 0 = Sunday .. 6 = Saturday
};

// The local calendar fields of a clock reading, as the platform's zone rules
// give them.
calendar_fields sys_local_time(std::int64_t seconds);

// Makes the user's interrupt end the process at once with `status`, without
// running any further code of the program; an interrupt that the process was
// started with ignored stays ignored. Called first thing at start-up, it also
// sets up the platform's other signals, so that a write refused by a
// file-size limit fails as any refused write does.
void sys_exit_on_interrupt(int status);

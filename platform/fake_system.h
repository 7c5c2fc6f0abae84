// A stand-in for the system layer, linked into the portable tests and the
// fuzzers in place of the platform's: scripted input, captured output,
// refused and short writes, refused memory and a fixed clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct fake_system_state {
    std::string input;                    // what handle 0 delivers, in order
    std::size_t input_offset = 0;         // how much of it has been delivered
    std::size_t input_chunk = 0;          // most bytes per read request; 0: as asked
    int failing_read = 0;                 // this read request (1-based) fails
    int read_count = 0;
    std::vector<std::size_t> read_requests;  // sizes asked on handle 0

    std::string output[3];                // bytes taken on handles 0..2
    std::vector<std::size_t> write_requests[3];
    std::vector<int> write_handles;       // the handle of every write request, in order
    std::map<int, std::size_t> write_takes[3];  // request number -> bytes taken
    bool character_device[3] = {false, false, false};

    std::size_t moved_back = 0;
    bool memory_refused = false;
    int buffers_held = 0;

    std::int64_t clock_seconds = 0;
    std::vector<std::size_t> output_at_clock_readings;  // bytes handle 1 had taken at each reading
    int interrupt_status = -1;
};

fake_system_state& fake_system();
void reset_fake_system();

// Seconds since the epoch of a UTC date-time; the fake's local time is UTC.
std::int64_t utc_seconds(int year, int month, int day, int hour, int minute, int second);

/*
 * Implements the system layer in memory, so that reads, writes, memory and time follow a script
 * and leave a record. All calls share one state: input is consumed through an offset, output is
 * gathered by handle, and requests are logged as they come. Settings must be in place after a
 * reset and before the calls they are to affect.
 */
#include "platform/fake_system.h"

#include <algorithm>
#include <cstring>

#include "platform/system.h"

namespace {
fake_system_state state;
}

fake_system_state& fake_system() { return state; }
// Frees no block still handed out; releasing one afterwards would lower the new state's count.
void reset_fake_system() { state = fake_system_state{}; }

std::int64_t utc_seconds(int year, int month, int day, int hour, int minute, int second) {
    // Days from civil, proleptic Gregorian.
    year -= month <= 2;
    // January and February now count with the year before, which puts a leap day last. Taking off
    // 399 makes the division round down: year -1 lies in era -1, not 0.
    std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    std::int64_t year_of_era = year - era * 400;
    // Days since 1 March: 1 April gives (153 * 1 + 2) / 5 + 1 - 1 = 31.
    std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    std::int64_t days = era * 146097 + day_of_era - 719468;
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

long sys_read(int handle, unsigned char* bytes, std::size_t size) {
    if (handle != 0) return -1;
    state.read_count++;
    state.read_requests.push_back(size);
    // The failing request is already counted and logged, but consumes no input, so the next read
    // delivers those bytes.
    if (state.read_count == state.failing_read) return -1;
    std::size_t left = state.input.size() - state.input_offset;
    std::size_t count = std::min(size, left);
    if (state.input_chunk != 0) count = std::min(count, state.input_chunk);
    std::memcpy(bytes, state.input.data() + state.input_offset, count);
    state.input_offset += count;
    return static_cast<long>(count);
}

// The fake writes every byte as it is: nothing to choose, nothing held.
void sys_start_output() {}
bool sys_finish_output() { return true; }

std::size_t sys_write(int handle, const unsigned char* bytes, std::size_t size) {
    if (handle < 0 || handle > 2) return 0;
    state.write_requests[handle].push_back(size);
    state.write_handles.push_back(handle);
    int request = static_cast<int>(state.write_requests[handle].size());
    std::size_t taken = size;
    // Requests are numbered from 1 for each handle. A rule of 5 for request 2 cuts a 12-byte
    // second write to 5, which the caller sees as a short write.
    auto rule = state.write_takes[handle].find(request);
    if (rule != state.write_takes[handle].end()) taken = std::min(size, rule->second);
    state.output[handle].append(reinterpret_cast<const char*>(bytes), taken);
    return taken;
}

bool sys_is_character_device(int handle) {
    return handle >= 0 && handle <= 2 && state.character_device[handle];
}

void sys_move_back(int handle, std::size_t count) {
    if (handle == 0) state.moved_back += count;
}

unsigned char* sys_allocate(std::size_t size) {
    if (state.memory_refused) return nullptr;
    state.buffers_held++;
    return new unsigned char[size];
}

void sys_release(unsigned char* bytes) {
    state.buffers_held--;
    delete[] bytes;
}

std::int64_t sys_clock_seconds() {
    state.output_at_clock_readings.push_back(state.output[1].size());
    return state.clock_seconds;
}

// Civil from days, the inverse of utc_seconds: plain arithmetic, so the fake
// gives the same fields on every platform's C library.
calendar_fields sys_local_time(std::int64_t seconds) {
    // Rounds down before 1970 as well: second -1 is day -1, with 86399 as its second of the day.
    std::int64_t days = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
    std::int64_t second_of_day = seconds - days * 86400;
    // Adding 11 keeps the sum positive for negative remainders; day 0 gives 4, Thursday when
    // Sunday is 0.
    int weekday = static_cast<int>((days % 7 + 11) % 7);  // 1970-01-01 was a Thursday
    days += 719468;
    std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    std::int64_t day_of_era = days - era * 146097;
    // The corrections remove leap days before dividing: the era's last day, 146096, gives 145999 /
    // 365 = 399, not 400.
    std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    std::int64_t shifted_month = (5 * day_of_year + 2) / 153;  // 0 = March
    int day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
    // Months come out from 0, unlike the 1-based month utc_seconds takes: March is 2, January 0.
    int month = static_cast<int>(shifted_month < 10 ? shifted_month + 2 : shifted_month - 10);
    int year = static_cast<int>(year_of_era + era * 400 + (month <= 1));
    return calendar_fields{year, month, day, static_cast<int>(second_of_day / 3600),
                           static_cast<int>(second_of_day / 60 % 60), static_cast<int>(second_of_day % 60),
                           weekday};
}

void sys_exit_on_interrupt(int status) { state.interrupt_status = status; }

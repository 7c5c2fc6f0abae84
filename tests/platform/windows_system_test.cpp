// The real system layer on Windows: handles, the clock against the C
// runtime's, and local time from the zone setting. Under Wine the zone
// follows the Unix TZ of the process, so CTest runs the zone rows once a zone.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/system.h"

namespace {
// Puts `replacement` on a standard handle for one test and restores it.
struct standard_handle_swap {
    DWORD which;
    HANDLE saved;
    // The old handle is read in the initialiser list, before the body replaces it. Neither handle
    // is owned here: the test still has to close its replacement.
    standard_handle_swap(DWORD which_handle, HANDLE replacement)
        : which(which_handle), saved(GetStdHandle(which_handle)) {
        SetStdHandle(which, replacement);
    }
    ~standard_handle_swap() { SetStdHandle(which, saved); }
};

// Passing 0 makes GetTempFileNameA pick a unique name and create an empty file under it. Tests
// therefore open the path with CREATE_ALWAYS for writing, and delete it at the end.
std::string temporary_path() {
    char folder[MAX_PATH], name[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    GetTempFileNameA(folder, "cls", 0, name);
    return name;
}

HANDLE open_file(const std::string& path, DWORD access, DWORD disposition) {
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Everything left on standard input.
std::string read_rest() {
    std::string bytes;
    unsigned char chunk[64];
    // Stops at 0 and at -1 alike, so a refused read looks like the end here and shows only as
    // missing bytes.
    for (long got; (got = sys_read(0, chunk, sizeof chunk)) > 0;) bytes.append(chunk, chunk + got);
    return bytes;
}
}  // namespace

TEST(windows_system, pipe_delivers_its_bytes_then_the_end) {
    HANDLE reading, writing;
    ASSERT_TRUE(CreatePipe(&reading, &writing, nullptr, 0));
    DWORD written = 0;
    // Three bytes fit in the pipe's buffer, so the write returns although nobody is reading yet.
    WriteFile(writing, "abc", 3, &written, nullptr);
    // While a writing end stays open, the second read below would wait for more bytes instead of
    // finding the end.
    CloseHandle(writing);
    standard_handle_swap input(STD_INPUT_HANDLE, reading);
    unsigned char bytes[16];
    // A read returns what is there and doesn't wait to fill all 16 bytes.
    EXPECT_EQ(sys_read(0, bytes, sizeof bytes), 3);
    EXPECT_EQ(sys_read(0, bytes, sizeof bytes), 0);  // ERROR_BROKEN_PIPE is the end
    CloseHandle(reading);
}

TEST(windows_system, refused_read_is_not_the_end) {
    // The refusal must be told apart from the end of input, which is 0.
    standard_handle_swap input(STD_INPUT_HANDLE, INVALID_HANDLE_VALUE);
    unsigned char byte;
    EXPECT_EQ(sys_read(0, &byte, 1), -1);
}

TEST(windows_system, file_input_is_moved_back_and_pipe_input_left_alone) {
    std::string path = temporary_path();
    HANDLE file = open_file(path, GENERIC_WRITE, CREATE_ALWAYS);
    DWORD written = 0;
    WriteFile(file, "0123456789", 10, &written, nullptr);
    CloseHandle(file);

    file = open_file(path, GENERIC_READ, OPEN_EXISTING);
    {
        // The inner block puts the old handle back before the file is closed and deleted.
        standard_handle_swap input(STD_INPUT_HANDLE, file);
        unsigned char bytes[16];
        // An assertion, since the next step counts from position 10: moving back 4 leaves 6, where
        // "6789" begins.
        ASSERT_EQ(sys_read(0, bytes, sizeof bytes), 10);
        sys_move_back(0, 4);
        EXPECT_EQ(read_rest(), "6789");
    }
    CloseHandle(file);
    DeleteFileA(path.c_str());

    HANDLE reading, writing;
    ASSERT_TRUE(CreatePipe(&reading, &writing, nullptr, 0));
    WriteFile(writing, "xyz", 3, &written, nullptr);
    CloseHandle(writing);
    standard_handle_swap input(STD_INPUT_HANDLE, reading);
    unsigned char byte;
    // Takes just "x", so that "yz" afterwards shows the move back neither repeated nor lost a
    // byte.
    ASSERT_EQ(sys_read(0, &byte, 1), 1);
    sys_move_back(0, 1);  // a pipe has no position: nothing happens
    EXPECT_EQ(read_rest(), "yz");
    CloseHandle(reading);
}

TEST(windows_system, character_devices_are_told_from_files_and_pipes) {
    std::string path = temporary_path();
    HANDLE null_device = open_file("NUL", GENERIC_WRITE, OPEN_EXISTING);
    HANDLE file = open_file(path, GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE reading, writing;
    ASSERT_TRUE(CreatePipe(&reading, &writing, nullptr, 0));
    struct row {
        const char* name;
        HANDLE handle;
        bool character;
    } rows[] = {{"NUL", null_device, true},
                {"a file", file, false},
                {"a pipe", writing, false},
                {"no handle", INVALID_HANDLE_VALUE, false}};
    for (const row& each : rows) {
        // Swapped anew for each row, so the original standard output is back before the next row
        // starts.
        standard_handle_swap output(STD_OUTPUT_HANDLE, each.handle);
        EXPECT_EQ(sys_is_character_device(1), each.character) << each.name;
    }
    for (HANDLE handle : {null_device, file, reading, writing}) CloseHandle(handle);
    DeleteFileA(path.c_str());
}

TEST(windows_system, file_output_takes_every_byte_raw) {
    std::string path = temporary_path();
    HANDLE file = open_file(path, GENERIC_WRITE, CREATE_ALWAYS);
    // Bytes that a text-mode or converting path would change: a line feed with and without its CR,
    // Ctrl-Z, a zero byte, and 0x82 0xA0, a two-byte code page 932 character.
    const unsigned char bytes[] = {'1', '\r', '\n', 0x1A, 0x00, 0x82, 0xA0, '\n'};
    {
        standard_handle_swap output(STD_ERROR_HANDLE, file);
        EXPECT_EQ(sys_write(2, bytes, sizeof bytes), sizeof bytes);
    }
    CloseHandle(file);
    file = open_file(path, GENERIC_READ, OPEN_EXISTING);
    // Larger than the 8 bytes written, so added bytes would show up too. The comparison goes by
    // length, which carries it past the zero byte.
    char back[32];
    DWORD got = 0;
    ReadFile(file, back, sizeof back, &got, nullptr);
    CloseHandle(file);
    DeleteFileA(path.c_str());
    EXPECT_EQ(std::string(back, got), std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

TEST(windows_system, refused_write_reports_what_was_taken) {
    standard_handle_swap output(STD_OUTPUT_HANDLE, INVALID_HANDLE_VALUE);
    const unsigned char byte = 'x';
    // Unlike a read, a refused write gives no -1: the result is the number of bytes taken, here
    // none.
    EXPECT_EQ(sys_write(1, &byte, 1), 0u);
}

namespace {
// Runs in the child process of the death test, so the standard handle is not restored. The reading
// end is closed before the write, which leaves the pipe without a reader.
void write_to_a_pipe_without_reader() {
    HANDLE reading, writing;
    CreatePipe(&reading, &writing, nullptr, 0);
    CloseHandle(reading);
    SetStdHandle(STD_OUTPUT_HANDLE, writing);
    const unsigned char byte = 'x';
    sys_write(1, &byte, 1);
    // Should sys_write return, status 0 makes the test fail, as 141 is expected.
    std::exit(0);  // not reached
}
}  // namespace

TEST(windows_system_death, write_to_a_pipe_without_reader_ends_with_status_141) {
    EXPECT_EXIT(write_to_a_pipe_without_reader(), testing::ExitedWithCode(141), "");
}

TEST(windows_system, clock_agrees_with_the_c_runtime) {
    // The two clocks are read one after the other and may fall on either side of a tick, hence the
    // tolerance of 2 seconds.
    std::int64_t runtime_seconds = _time64(nullptr);
    EXPECT_NEAR(static_cast<double>(sys_clock_seconds()), static_cast<double>(runtime_seconds), 2.0);
}

namespace {
struct zone_case {
    const char* zone;  // the Unix TZ that Wine turns into the zone setting
    const char* name;
    std::int64_t seconds;
    // In the order year, month from 0, day, hour, minute, second, weekday from Sunday as 0.
    calendar_fields local;
};

// 2040-02-29 00:00:00 UTC: past 2038, a Wednesday.
constexpr std::int64_t leap_day_2040 = 2214086400;
// The summer and winter moments are both noon UTC, so the local hour shows the offset directly.
constexpr std::int64_t summer_2026 = 1782907200;  // 2026-07-01 12:00:00 UTC
constexpr std::int64_t winter_2026 = 1768478400;  // 2026-01-15 12:00:00 UTC
constexpr std::int64_t summer_2040 = 2224756800;  // 2040-07-01 12:00:00 UTC

// Noon UTC in summer is 14:00 in Berlin (+2) and in winter 13:00 (+1), while Tokyo stays at +9 and
// shows 21:00. The 2040 rows check that the summer rule still applies past 2038.
const zone_case zone_cases[] = {
    {"UTC", "after 2038", leap_day_2040, {2040, 1, 29, 0, 0, 0, 3}},
    {"Asia/Tokyo", "after 2038", leap_day_2040, {2040, 1, 29, 9, 0, 0, 3}},
    {"Asia/Tokyo", "summer", summer_2026, {2026, 6, 1, 21, 0, 0, 3}},
    {"Europe/Berlin", "summer", summer_2026, {2026, 6, 1, 14, 0, 0, 3}},
    {"Europe/Berlin", "winter", winter_2026, {2026, 0, 15, 13, 0, 0, 4}},
    {"Europe/Berlin", "winter after 2038", leap_day_2040, {2040, 1, 29, 1, 0, 0, 3}},
    {"Europe/Berlin", "summer after 2038", summer_2040, {2040, 6, 1, 14, 0, 0, 0}},
};
}  // namespace

TEST(windows_local_time, follows_the_zone_setting) {
    const char* zone = std::getenv("TZ");
    if (zone == nullptr) GTEST_SKIP() << "no TZ: run by CTest once a zone";
    int rows_run = 0;
    for (const zone_case& row : zone_cases) {
        // The zone is fixed for the whole process, so only the rows of the current TZ can hold;
        // the others are left to runs under their own zone.
        if (std::string(row.zone) != zone) continue;
        ++rows_run;
        calendar_fields got = sys_local_time(row.seconds);
        const calendar_fields& want = row.local;
        // Adds the zone and the row's name to any failure below, since the field checks alone
        // don't tell the rows apart.
        SCOPED_TRACE(std::string(row.zone) + ", " + row.name);
        EXPECT_EQ(got.year, want.year);
        EXPECT_EQ(got.month, want.month);
        EXPECT_EQ(got.day, want.day);
        EXPECT_EQ(got.hour, want.hour);
        EXPECT_EQ(got.minute, want.minute);
        EXPECT_EQ(got.second, want.second);
        EXPECT_EQ(got.weekday, want.weekday);
    }
    // A zone without rows has checked nothing, so it is reported as skipped and not as passed.
    if (rows_run == 0) GTEST_SKIP() << "no rows for TZ=" << zone;
}

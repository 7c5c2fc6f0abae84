// The real system layer: 64-bit time, the platform's zone rules, and handles
// as a parent may hand them over (non-blocking, a pipe whose reader has gone).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "platform/system.h"

namespace {
constexpr std::int64_t leap_day_2040 = 2214086400;  // 2040-02-29 00:00:00 UTC

// Reads the flags first and adds to them, so those already set on the handle survive.
void set_non_blocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// The zone belongs to the whole process and stays set afterwards, so each test names its own.
// tzset() makes the C library take up the new TZ before the conversion.
calendar_fields local_time_in(const char* zone, std::int64_t seconds) {
    setenv("TZ", zone, 1);
    tzset();
    return sys_local_time(seconds);
}
}  // namespace

TEST(posix_system, local_time_goes_past_2038) {
    // The value is above 2147483647; wrapped to a signed 32-bit number it would land in 1904.
    calendar_fields fields = local_time_in("UTC0", leap_day_2040);
    EXPECT_EQ(fields.year, 2040);
    // Months count from 0, so 1 is February.
    EXPECT_EQ(fields.month, 1);
    EXPECT_EQ(fields.day, 29);
    EXPECT_EQ(fields.hour, 0);
    EXPECT_EQ(fields.weekday, 3);  // Wednesday
}

TEST(posix_system, local_time_follows_the_zone_rules) {
    // POSIX zone strings count westward, so -9 means nine hours ahead of UTC: midnight becomes
    // 09:00 on the same day.
    calendar_fields fields = local_time_in("JST-9", leap_day_2040);
    EXPECT_EQ(fields.day, 29);
    EXPECT_EQ(fields.hour, 9);
}

TEST(posix_system, character_devices_are_recognised) {
    int null_device = open("/dev/null", O_WRONLY);
    // A writable array, because mkstemp puts the final name over the X's, and unlink needs that
    // name.
    char name[] = "/tmp/classno-system-XXXXXX";
    int file = mkstemp(name);
    EXPECT_TRUE(sys_is_character_device(null_device));
    EXPECT_FALSE(sys_is_character_device(file));
    EXPECT_FALSE(sys_is_character_device(-1));
    close(null_device);
    close(file);
    unlink(name);
}

TEST(posix_system, non_blocking_read_waits_for_the_writer) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    set_non_blocking(ends[0]);
    std::thread writer([&] {
        // The delay lets the first read meet an empty pipe that still has a writer, the case where
        // a bare read() would fail at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        (void)!write(ends[1], "23\n", 3);
        close(ends[1]);
    });
    unsigned char bytes[16];
    EXPECT_EQ(sys_read(ends[0], bytes, sizeof bytes), 3);  // not -1 (EAGAIN) at once
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 3), "23\n");
    // Zero comes only once the thread has closed the writing end. If this read gets there first,
    // it has to wait again.
    EXPECT_EQ(sys_read(ends[0], bytes, sizeof bytes), 0);  // the real end
    writer.join();
    close(ends[0]);
}

TEST(posix_system, non_blocking_write_larger_than_the_pipe_is_taken_whole) {
    // A megabyte into a 64 KiB pipe read slowly: short writes and "try
    // again" on the way, and every byte arrives in order.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    set_non_blocking(ends[1]);
    std::string sent(1 << 20, '\0');
    // The pattern repeats every 251 bytes, which divides neither 4096 nor 65536, so a lost,
    // doubled or swapped block of such a size shows up as a mismatch.
    for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7 % 251);
    std::string received;
    std::thread reader([&] {
        char chunk[4096];
        for (;;) {
            // Keeps the reader behind the writer, so that the pipe fills up.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            ssize_t n = read(ends[0], chunk, sizeof chunk);
            if (n <= 0) break;
            received.append(chunk, static_cast<std::size_t>(n));
        }
    });
    EXPECT_EQ(sys_write(ends[1], reinterpret_cast<const unsigned char*>(sent.data()), sent.size()), sent.size());
    // Has to come before the join: the reader stops only at the end of the pipe, which needs this
    // end closed.
    close(ends[1]);
    reader.join();
    close(ends[0]);
    // Compared inside EXPECT_TRUE so that a failure prints two sizes and not two megabyte strings.
    EXPECT_TRUE(received == sent) << received.size() << " of " << sent.size() << " bytes arrived";
}

TEST(posix_system, broken_pipe_ends_with_status_141_under_sigpipe_ignored_else_by_the_signal) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // With no reader left, the write raises SIGPIPE, or fails with EPIPE where the signal is
    // ignored.
    close(ends[0]);
    const unsigned char byte[1] = {'x'};
    // The block runs in a child process, so the changed signal handling doesn't reach the other
    // tests. 141 is 128 + 13, the status a shell shows for a death by SIGPIPE. If sys_write
    // returned, the child would not exit with it and the test would fail.
    EXPECT_EXIT(
        {
            signal(SIGPIPE, SIG_IGN);
            sys_write(ends[1], byte, 1);
        },
        testing::ExitedWithCode(141), "");
    EXPECT_EXIT(
        {
            signal(SIGPIPE, SIG_DFL);
            sys_write(ends[1], byte, 1);
        },
        testing::KilledBySignal(SIGPIPE), "");
    close(ends[1]);
}

TEST(posix_system, clock_reads_the_time_of_day_not_the_time_since_boot) {
    // The calendar's seconds since 1970, as time() and the real-time clock
    // give them; a monotonic clock would be off by years.
    std::int64_t before = static_cast<std::int64_t>(std::time(nullptr));
    std::int64_t reading = sys_clock_seconds();
    std::int64_t after = static_cast<std::int64_t>(std::time(nullptr));
    EXPECT_GE(reading, before - 1);
    EXPECT_LE(reading, after + 1);
}

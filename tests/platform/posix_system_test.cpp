// The real system layer: 64-bit time and the platform's zone rules.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "platform/system.h"

namespace {
constexpr std::int64_t leap_day_2040 = 2214086400;  // 2040-02-29 00:00:00 UTC

calendar_fields local_time_in(const char* zone, std::int64_t seconds) {
    setenv("TZ", zone, 1);
    tzset();
    return sys_local_time(seconds);
}
}  // namespace

TEST(posix_system, local_time_goes_past_2038) {
    calendar_fields fields = local_time_in("UTC0", leap_day_2040);
    EXPECT_EQ(fields.year, 2040);
    EXPECT_EQ(fields.month, 1);
    EXPECT_EQ(fields.day, 29);
    EXPECT_EQ(fields.hour, 0);
    EXPECT_EQ(fields.weekday, 3);  // Wednesday
}

TEST(posix_system, local_time_follows_the_zone_rules) {
    calendar_fields fields = local_time_in("JST-9", leap_day_2040);
    EXPECT_EQ(fields.day, 29);
    EXPECT_EQ(fields.hour, 9);
}

TEST(posix_system, character_devices_are_recognised) {
    int null_device = open("/dev/null", O_WRONLY);
    char name[] = "/tmp/classno-system-XXXXXX";
    int file = mkstemp(name);
    EXPECT_TRUE(sys_is_character_device(null_device));
    EXPECT_FALSE(sys_is_character_device(file));
    EXPECT_FALSE(sys_is_character_device(-1));
    close(null_device);
    close(file);
    unlink(name);
}

// floor_sqrt over the whole 32-bit range: every square, its neighbours,
// and the domain report of a negative argument on standard error.
#include <cstdint>
#include <string>

#include "calc/count/arithmetic/floor_sqrt.h"
#include "tests/dialogue_texts.h"
#include "tests/unit/console_fixture.h"

class floor_sqrt_test : public console_test {};

TEST_F(floor_sqrt_test, at_squares_and_their_neighbours) {
    for (std::int64_t k = 1; k <= 46340; ++k) {
        std::int32_t square = static_cast<std::int32_t>(k * k);
        ASSERT_EQ(floor_sqrt(square), k);
        ASSERT_EQ(floor_sqrt(square - 1), k - 1);
        if (k < 46340) {
            ASSERT_EQ(floor_sqrt(square + static_cast<std::int32_t>(2 * k)), k);
        }
    }
    EXPECT_EQ(floor_sqrt(0), 0);
    EXPECT_EQ(floor_sqrt(2), 1);
    EXPECT_EQ(floor_sqrt(INT32_MAX), 46340);
    EXPECT_EQ(flushed_output(2), "");
}

TEST_F(floor_sqrt_test, of_a_negative_reports_and_gives_zero) {
    EXPECT_EQ(floor_sqrt(-1), 0);
    EXPECT_EQ(floor_sqrt(INT32_MIN), 0);
    EXPECT_EQ(flushed_output(2), domain_report + domain_report);
}

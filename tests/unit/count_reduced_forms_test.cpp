#include <cstdint>
#include <string>
#include <vector>

#include "calc/count/count.h"
#include "tests/dialogue_texts.h"
#include "tests/unit/console_fixture.h"

namespace {
struct count_case {
    std::int32_t D;
    std::int32_t count;
};

// Small D with their forms listed by hand, then values known from tables of
// class numbers (forms sharing a factor counted too).
const std::vector<count_case> count_cases = {
    {1, 0},        {2, 0},        {3, 1},        {4, 1},        {5, 1},
    {6, 1},        {7, 1},        {8, 1},        {11, 1},       {19, 1},
    {43, 1},       {67, 1},       {163, 1},      {12, 2},       {15, 2},
    {16, 2},       {20, 2},       {24, 2},       {21, 1},       {22, 2},
    {23, 3},       {27, 2},       {28, 2},       {36, 3},       {47, 5},
    {64, 4},       {71, 7},       {191, 13},     {1155, 8},     {3315, 8},
    {5460, 16},    {1000000, 438},
};

// The top of the range: the last D whose sums fit 32 bits, its neighbours,
// and the largest 32-bit D, where the count runs in 64-bit arithmetic.
const std::vector<count_case> large_count_cases = {
    {1610634744, 31248},
    {1610634746, 31248},
    {1610634747, 5336},
    {2147483647, 19865},
};


std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}
}  // namespace

class count_reduced_forms_test : public console_test {};

TEST_F(count_reduced_forms_test, known_counts) {
    for (const count_case& row : count_cases) {
        EXPECT_EQ(count_reduced_forms(row.D), row.count) << "D = " << row.D;
        EXPECT_EQ(count_reduced_forms_by_roots(row.D), row.count) << "D = " << row.D;
    }
    EXPECT_EQ(flushed_output(2), "");
}

TEST_F(count_reduced_forms_test, top_of_the_range) {
    for (const count_case& row : large_count_cases) {
        EXPECT_EQ(count_reduced_forms(row.D), row.count) << "D = " << row.D;
    }
}

TEST_F(count_reduced_forms_test, negative_D_counts_nothing_and_reports_its_roots) {
    const struct {
        std::int32_t D;
        int reports;
    } rows[] = {{-1, 0}, {-2, 0}, {-3, 1}, {-4, 2}, {-5, 2}, {-6, 2}, {INT32_MIN, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE("D = " + std::to_string(row.D));
        reset_fake_system();
        set_up_standard_streams();
        EXPECT_EQ(count_reduced_forms(row.D), 0);
        EXPECT_EQ(flushed_output(2), repeated(domain_report, row.reports));
        EXPECT_EQ(fake_system().output[1], "");
    }
}

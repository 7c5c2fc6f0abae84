// The whole dialogue over the fake system layer, one row a case: the input,
// the clock, and what standard output and standard error receive.
#include <cstdint>
#include <string>
#include <vector>

#include "calc/run_calculator.h"
#include "tests/dialogue_texts.h"
#include "tests/unit/console_fixture.h"

namespace {
const std::string stamp_1992 = "Sun Jan 05 09:03:07 1992";
const std::string stamp_2000 = "Tue Feb 29 12:00:00 2000";

std::string counted(int class_number, const std::string& stamp = stamp_1992) {
    return counted_between(stamp, class_number);
}

struct dialogue_case {
    const char* name;
    std::string input;
    std::string out;
    std::string err = "";
    std::int64_t clock = utc_seconds(1992, 1, 5, 9, 3, 7);
};

const std::vector<dialogue_case> dialogue_cases = {
    {"zero at the first prompt ends at once", "0\n", prompt_cycle},
    {"one count then zero", "23\n0\n", prompt_cycle + counted(3) + prompt_cycle},
    {"every positive D gets a new cycle", "163\n1\n0\n",
     prompt_cycle + counted(1) + prompt_cycle + counted(0) + prompt_cycle},
    {"forms sharing a factor are counted", "12\n0\n", prompt_cycle + counted(2) + prompt_cycle},
    {"negative D gets one full cycle and ends", "-5\n23\n", prompt_cycle + counted(0),
     domain_report + domain_report},
    {"minus one ends without a report", "-1\n", prompt_cycle + counted(0)},
    {"empty input ends the dialogue", "", prompt_cycle},
    {"input ending after digits", "12", prompt_cycle + counted(2) + prompt_cycle},
    {"Ctrl-Z ends the dialogue", "23\x1A" "0\n", prompt_cycle + counted(3) + prompt_cycle},
    {"refused token is dropped and the prompt comes again", "abc 23 0",
     prompt_cycle + prompt_cycle + counted(3) + prompt_cycle},
    {"letters after digits are the next refused token", "12abc 5\n0\n",
     prompt_cycle + counted(2) + prompt_cycle + prompt_cycle + counted(1) + prompt_cycle},
    {"sign and space are one refused prompt", "- 5\n0\n", prompt_cycle + prompt_cycle + counted(1) + prompt_cycle},
    {"refused token at the end of input", "xyz", prompt_cycle + prompt_cycle},
    {"counts are framed by their own clock readings", "23\n0\n",
     prompt_cycle + counted(3, stamp_2000) + prompt_cycle, "", utc_seconds(2000, 2, 29, 12, 0, 0)},
};
}  // namespace

class run_calculator_test : public console_test {};

TEST_F(run_calculator_test, table) {
    for (const dialogue_case& row : dialogue_cases) {
        SCOPED_TRACE(row.name);
        reset_fake_system();
        set_up_standard_streams();
        fake_system().input = row.input;
        fake_system().clock_seconds = row.clock;
        EXPECT_EQ(run_calculator(), 0);
        const std::string out = flushed_output(1);
        EXPECT_EQ(out, row.out);
        EXPECT_EQ(fake_system().output[2], row.err);
        // The banner line is 44 bytes on the wire: 42 and its CR LF.
        EXPECT_EQ(out.find("\r\n"), 42u);
    }
}

TEST_F(run_calculator_test, on_a_console_each_text_is_out_before_the_program_waits_or_counts) {
    fake_system().character_device[1] = true;
    fake_system().input = "23\n0\n";
    fake_system().clock_seconds = utc_seconds(1992, 1, 5, 9, 3, 7);
    EXPECT_EQ(run_calculator(), 0);
    // The prompt was out before the first read; the first stamp, read after
    // the count, stood on the screen while it ran.
    EXPECT_EQ(fake_system().output[1], prompt_cycle + counted(3) + prompt_cycle);  // without a flush
    const std::size_t stamp_lines = stamp_1992.size() + 4;
    EXPECT_EQ(fake_system().output_at_clock_readings,
              (std::vector<std::size_t>{prompt_cycle.size(), prompt_cycle.size() + stamp_lines}));
    // One request a text: three a prompt, two a stamp, two a result.
    EXPECT_EQ(fake_system().write_requests[1].size(), 3u + 2u + 2u + 3u);
}

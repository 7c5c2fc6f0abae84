/*
 * Scripts whole runs of the calculator: a test hands over the input text, and the output on handle
 * 1 must equal, byte for byte, a text assembled from prompt cycles and counts. Some tests also
 * check the reports on handle 2. The fake clock is set before a run, so the time stamps in the
 * expected text are known beforehand.
 */
#include <string>

#include "calc/run_calculator.h"
#include "tests/unit/console_fixture.h"
#include "tests/dialogue_texts.h"

namespace {
// The stamp must stay equal to the clock that run_with sets, or the expected counts no longer
// match.
std::string counted(int class_number) { return counted_between("Sun Jan 05 09:03:07 1992", class_number); }
}  // namespace

class dialogue_test : public console_test {
protected:
    // Flushing before the reset keeps bytes still buffered from an earlier run out of the new
    // output, so one test can call this twice. Handle 2 stays readable afterwards, as nothing is
    // reset on return.
    std::string run_with(const std::string& input) {
        flush_standard_streams();
        reset_fake_system();
        set_up_standard_streams();
        fake_system().input = input;
        fake_system().clock_seconds = utc_seconds(1992, 1, 5, 9, 3, 7);
        EXPECT_EQ(run_calculator(), 0);
        return flushed_output(1);
    }
};

TEST_F(dialogue_test, banner_is_44_bytes_on_the_wire) { EXPECT_EQ(banner_line.size(), 44u); }

TEST_F(dialogue_test, zero_at_the_first_prompt_ends_at_once) {
    EXPECT_EQ(run_with("0\n"), prompt_cycle);
}

TEST_F(dialogue_test, one_count_then_zero) {
    EXPECT_EQ(run_with("23\n0\n"), prompt_cycle + counted(3) + prompt_cycle);
    EXPECT_EQ(fake_system().output[2], "");
}

TEST_F(dialogue_test, every_positive_D_gets_a_new_cycle) {
    EXPECT_EQ(run_with("163\n1\n0\n"),
              prompt_cycle + counted(1) + prompt_cycle + counted(0) + prompt_cycle);
}

TEST_F(dialogue_test, forms_sharing_a_factor_are_counted) {
    EXPECT_EQ(run_with("12\n0\n"), prompt_cycle + counted(2) + prompt_cycle);
}

TEST_F(dialogue_test, negative_D_gets_one_full_cycle_and_ends) {
    // The 23 is left unanswered: the negative D ends the run before another prompt.
    EXPECT_EQ(run_with("-5\n23\n"), prompt_cycle + counted(0));
    EXPECT_EQ(flushed_output(2), domain_report + domain_report);
}

TEST_F(dialogue_test, minus_one_ends_without_a_report) {
    EXPECT_EQ(run_with("-1\n"), prompt_cycle + counted(0));
    EXPECT_EQ(flushed_output(2), "");
}

TEST_F(dialogue_test, end_of_input_ends_the_dialogue) {
    EXPECT_EQ(run_with(""), prompt_cycle);
    // A number cut off by the end of input still counts; the prompt after it meets the end.
    EXPECT_EQ(run_with("12"), prompt_cycle + counted(2) + prompt_cycle);
}

TEST_F(dialogue_test, ctrl_z_ends_the_dialogue) {
    // The literal is split because a hex escape takes every hex digit that follows, so the 0 would
    // join \x1A.
    EXPECT_EQ(run_with("23\x1A" "0\n"), prompt_cycle + counted(3) + prompt_cycle);
}

TEST_F(dialogue_test, refused_token_is_dropped_and_the_prompt_comes_again) {
    EXPECT_EQ(run_with("abc 23 0"), prompt_cycle + prompt_cycle + counted(3) + prompt_cycle);
}

TEST_F(dialogue_test, letters_after_digits_are_the_next_refused_token) {
    // Four prompts: 12 is counted, abc is refused, 5 is counted, 0 ends the run.
    EXPECT_EQ(run_with("12abc 5\n0\n"),
              prompt_cycle + counted(2) + prompt_cycle + prompt_cycle + counted(1) + prompt_cycle);
}

TEST_F(dialogue_test, sign_and_space_are_one_refused_prompt) {
    // The sign is refused alone, so 5 is then read as positive and the dialogue goes on to the 0.
    EXPECT_EQ(run_with("- 5\n0\n"), prompt_cycle + prompt_cycle + counted(1) + prompt_cycle);
}

TEST_F(dialogue_test, refused_token_at_the_end_of_input) {
    EXPECT_EQ(run_with("xyz"), prompt_cycle + prompt_cycle);
}

TEST_F(dialogue_test, counts_are_framed_by_their_own_clock_readings) {
    fake_system().input = "23\n0\n";
    // A leap day in a century year: 2000 has one because it divides by 400.
    fake_system().clock_seconds = utc_seconds(2000, 2, 29, 12, 0, 0);
    run_calculator();
    std::string out = flushed_output(1);
    EXPECT_NE(out.find("Tue Feb 29 12:00:00 2000\r\n\r\nTue Feb 29 12:00:00 2000\r\n\r\n"),
              std::string::npos);
}

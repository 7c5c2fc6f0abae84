// The real program on a pseudo-terminal: unbuffered output and the interrupt.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_helpers.h"

TEST(e2e_terminal, prompt_is_on_screen_before_any_input) {
    pty_process process = start_on_pty({});
    ASSERT_TRUE(read_until(process, prompt_cycle, 10)) << process.seen;
    EXPECT_EQ(process.seen, prompt_cycle);
    send_to(process, "0\n");
    run_result result = wait_for_end(process, 10);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, prompt_cycle);
}

TEST(e2e_terminal, count_is_written_as_it_happens) {
    pty_process process = start_on_pty({});
    ASSERT_TRUE(read_until(process, prompt_cycle, 10));
    send_to(process, "23\n");
    ASSERT_TRUE(read_until(process, "\r\n \r\n" + prompt_cycle, 10)) << process.seen;
    EXPECT_EQ(mask_time_stamps(process.seen), prompt_cycle + counted(3) + prompt_cycle);
    send_to(process, "\x04");  // end of input at the console
    run_result result = wait_for_end(process, 10);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
}

namespace {
// Types Ctrl-C after `typed` and returns what the terminal showed, once the
// program has ended with status 1.
std::string interrupted_output(const std::vector<std::string>& arguments, const std::string& typed,
                               const std::string& wait_for) {
    pty_process process = start_on_pty(arguments);
    EXPECT_TRUE(read_until(process, prompt_cycle, 10));
    send_to(process, typed);
    EXPECT_TRUE(wait_for.empty() || read_until(process, wait_for, 10)) << process.seen;
    read_for(process, 0.1);
    send_to(process, "\x03");
    run_result result = wait_for_end(process, 10);
    EXPECT_FALSE(result.timed_out);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    return result.out;
}
}  // namespace

TEST(e2e_terminal, interrupt_at_the_prompt_ends_with_status_1_and_no_more_output) {
    EXPECT_EQ(interrupted_output({}, "", ""), prompt_cycle);
}

TEST(e2e_terminal, interrupt_while_a_number_is_half_typed) {
    // No line end: the terminal still holds the digits.
    EXPECT_EQ(interrupted_output({}, "12", ""), prompt_cycle);
}

TEST(e2e_terminal, interrupt_after_counts_ends_at_once) {
    std::string out = interrupted_output({"ignored", "arguments"}, "23\n", "\r\n \r\n" + prompt_cycle);
    EXPECT_EQ(mask_time_stamps(out), prompt_cycle + counted(3) + prompt_cycle);
}

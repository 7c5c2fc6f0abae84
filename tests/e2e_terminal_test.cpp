// The real program on a pseudo-terminal: unbuffered output and the interrupt.
#include <gtest/gtest.h>

#include "tests/e2e_helpers.h"

// The prompt has no line end, so it arrives here only if the program writes it out before waiting
// for input.
TEST(e2e_terminal, prompt_is_on_screen_before_any_input) {
    pty_process process = start_on_pty({});
    ASSERT_TRUE(read_until(process, prompt_cycle, 10)) << process.seen;
    EXPECT_EQ(process.seen, prompt_cycle);
    send_to(process, "0\n");
    run_result result = wait_for_end(process, 10);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    // The terminal does not echo, so the typed 0 is missing from the output.
    EXPECT_EQ(result.out, prompt_cycle);
}

TEST(e2e_terminal, count_is_written_as_it_happens) {
    pty_process process = start_on_pty({});
    ASSERT_TRUE(read_until(process, prompt_cycle, 10));
    send_to(process, "23\n");
    // The bare prompt would match at once, since `seen` already ends with the first one. The line
    // ends before it belong to the count.
    ASSERT_TRUE(read_until(process, "\r\n \r\n" + prompt_cycle, 10)) << process.seen;
    EXPECT_EQ(mask_time_stamps(process.seen), prompt_cycle + counted(3) + prompt_cycle);
    send_to(process, "\x04");  // end of input at the console
    run_result result = wait_for_end(process, 10);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
}

TEST(e2e_terminal, interrupt_at_the_prompt_ends_with_status_1_and_no_more_output) {
    pty_process process = start_on_pty({});
    ASSERT_TRUE(read_until(process, prompt_cycle, 10));
    send_to(process, "\x03");
    run_result result = wait_for_end(process, 10);
    EXPECT_FALSE(result.timed_out);
    // The program must exit by itself: a death by SIGINT would give exited = false and status 2.
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, prompt_cycle);
}

TEST(e2e_terminal, interrupt_while_a_number_is_half_typed) {
    pty_process process = start_on_pty({});
    ASSERT_TRUE(read_until(process, prompt_cycle, 10));
    send_to(process, "12");  // no line end: the terminal still holds it
    // Anything the program wrote in answer to the digits would be collected and break the last
    // comparison.
    read_for(process, 0.1);
    send_to(process, "\x03");
    run_result result = wait_for_end(process, 10);
    EXPECT_FALSE(result.timed_out);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, prompt_cycle);
}

TEST(e2e_terminal, interrupt_after_counts_ends_at_once) {
    // The arguments must change nothing: the expected output is that of a run without them.
    pty_process process = start_on_pty({"ignored", "arguments"});
    ASSERT_TRUE(read_until(process, prompt_cycle, 10));
    send_to(process, "23\n");
    ASSERT_TRUE(read_until(process, "\r\n \r\n" + prompt_cycle, 10));
    send_to(process, "\x03");
    run_result result = wait_for_end(process, 10);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    // The two stamps differ from run to run, so they are masked before comparing.
    EXPECT_EQ(mask_time_stamps(result.out), prompt_cycle + counted(3) + prompt_cycle);
}

// The real program on handles as a parent may hand them over: non-blocking
// (a shell after another program left the terminal so, node's child_process),
// and pipes whose reader has gone while SIGPIPE is ignored (`trap '' PIPE`).
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "tests/e2e/e2e_helpers.h"

namespace {
constexpr int broken_pipe_status = 141;  // what a shell reports after SIGPIPE

// `count` counts of 23 and the prompt after them, time stamps masked.
std::string dialogue_of_23(int count) {
    std::string expected;
    for (int i = 0; i < count; ++i) expected += prompt_cycle + counted(3);
    return expected + prompt_cycle;
}

std::string lines_of_23(int count) {
    std::string input;
    for (int i = 0; i < count; ++i) input += "23\n";
    return input;
}
}  // namespace

TEST(e2e_handles, non_blocking_input_from_a_slow_writer_is_waited_for) {
    // Each line comes a while after the program has asked for more, so every
    // read meets an empty pipe first.
    run_options options;
    options.input = "23\n47\n0\n";
    options.in.non_blocking = true;
    options.seconds_between_input_lines = 0.2;
    run_result result = run_program(options);
    expect_normal_end(result);
    EXPECT_EQ(mask_time_stamps(result.out), prompt_cycle + counted(3) + prompt_cycle + counted(5) + prompt_cycle);
}

TEST(e2e_handles, non_blocking_output_to_a_slow_reader_loses_nothing) {
    // 2,000 counts write about 300 KB, several pipes full, before the reader
    // starts; every block must still arrive, in order, and the end is normal.
    run_options options;
    options.input = lines_of_23(2000);
    options.out.non_blocking = true;
    options.seconds_before_reading_output = 0.5;
    run_result result = run_program(options);
    expect_normal_end(result);
    EXPECT_EQ(mask_time_stamps(result.out), dialogue_of_23(2000));
}

TEST(e2e_handles, non_blocking_terminal_waits_for_the_user) {
    // Input and output share the terminal's one open file, so both are
    // non-blocking: the prompt stays until a line is typed.
    pty_process process = start_on_pty({}, {"LC_ALL=C"}, /*interrupt_ignored=*/false, /*non_blocking=*/true);
    ASSERT_TRUE(read_until(process, prompt_cycle, 10)) << process.seen;
    read_for(process, 0.3);
    EXPECT_EQ(process.seen, prompt_cycle) << "the program did not wait";
    send_to(process, "23\n");
    ASSERT_TRUE(read_until(process, "\r\n \r\n" + prompt_cycle, 10)) << process.seen;
    send_to(process, "\x04");  // Ctrl-D at a line start: the terminal's end of input
    run_result result = wait_for_end(process, 10);
    EXPECT_FALSE(result.timed_out);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(mask_time_stamps(result.out), prompt_cycle + counted(3) + prompt_cycle);
}

struct broken_pipe_case {
    const char* name;
    std::string input;
    stream_target out, err;
    std::size_t output_bytes_before_closing;
    bool signal_ignored;
};

TEST(e2e_handles, broken_pipe_ends_the_program_whether_sigpipe_is_ignored_or_not) {
    const stream_target piped{};
    const stream_target broken{stream_target::broken_pipe, ""};
    // 20,000 counts: a program that went on would count them all for nobody
    // and end with status 0.
    const std::string many = lines_of_23(20000);
    // Output broken at its default: e2e_faults.broken_pipe_ends_the_program_as_any_filter.
    const broken_pipe_case cases[] = {
        {"output broken, SIGPIPE ignored", "23\n0\n", broken, piped, 0, true},
        {"output's reader leaves early, SIGPIPE at its default", many, piped, piped, 10, false},
        {"output's reader leaves early, SIGPIPE ignored", many, piped, piped, 10, true},
        {"error stream broken, SIGPIPE at its default", "-5\n", piped, broken, 0, false},
        {"error stream broken, SIGPIPE ignored", "-5\n", piped, broken, 0, true},
    };
    for (const broken_pipe_case& row : cases) {
        SCOPED_TRACE(row.name);
        run_options options;
        options.input = row.input;
        options.out = row.out;
        options.err = row.err;
        options.output_bytes_before_closing = row.output_bytes_before_closing;
        options.broken_pipe_signal_ignored = row.signal_ignored;
        run_result result = run_program(options);
        EXPECT_FALSE(result.timed_out);
        if (row.signal_ignored) {
            // Ends as a shell reports an end by the signal.
            EXPECT_TRUE(result.exited);
            EXPECT_EQ(result.status, broken_pipe_status);
        } else {
            EXPECT_FALSE(result.exited);
            EXPECT_EQ(result.status, SIGPIPE);
        }
    }
}

// classno.exe under Wine on refused handles, a broken pipe and SIGINT.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/windows/wine_helpers.h"

namespace {
const stream_target piped{};
// Opening this device succeeds, but writes to it fail with a no-space error, so a refusal shows up
// only when output is actually written.
const stream_target dev_full{stream_target::file, "/dev/full"};
const stream_target closed{stream_target::closed, ""};
// Used as input only: a directory can be opened for reading, but reading from it fails.
const stream_target directory{stream_target::file, "/tmp"};

struct fault_case {
    const char* name;
    std::string input;
    stream_target in, out, err;
    std::string expected_out;  // masked; only checked when the output is piped
    int status;                // 74 where a write was refused
};
}  // namespace

TEST(windows_faults, refused_handles_end_the_dialogue_by_itself_with_74_where_output_was_lost) {
    // Status follows lost output, not a bad handle as such: in the fourth row the error stream is
    // just as full, yet nothing is written to it and the status stays 0. Refused input also gives
    // 0, after one prompt.
    const fault_case cases[] = {
        {"output closed", "23\n0\n", piped, closed, piped, "", 74},
        {"output to a full device", "23\n47\n0\n", piped, dev_full, piped, "", 74},
        {"error stream to a full device", "-5\n", piped, piped, dev_full, prompt_cycle + counted(0), 74},
        {"error stream to a full device, never written", "23\n0\n", piped, piped, dev_full,
         prompt_cycle + counted(3) + prompt_cycle, 0},
        {"input closed", "", closed, piped, piped, prompt_cycle, 0},
        {"input a directory", "", directory, piped, piped, prompt_cycle, 0},
    };
    for (const fault_case& row : cases) {
        SCOPED_TRACE(row.name);
        run_options options = under_wine();
        options.input = row.input;
        options.in = row.in;
        options.out = row.out;
        options.err = row.err;
        run_result result = run_program(options);
        EXPECT_FALSE(result.timed_out);
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.status, row.status);
        // Rows with a closed or full output carry "" only as a filler, so it must not be compared.
        if (row.out.kind == stream_target::pipe) {
            EXPECT_EQ(mask_time_stamps(result.out), row.expected_out);
        }
        if (row.err.kind == stream_target::pipe) {
            EXPECT_EQ(result.err, "");
        }
    }
}

TEST(windows_faults, broken_pipe_ends_it_with_status_141) {
    run_options options = under_wine();
    options.input = "23\n0\n";
    options.out = {stream_target::broken_pipe, ""};
    run_result result = run_program(options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_TRUE(result.exited);
    // 141 is 128 + 13, the shell's way of reporting SIGPIPE, here expected as an ordinary exit
    // status.
    EXPECT_EQ(result.status, 141);
}

TEST(windows_faults, endless_input_into_head_ends) {
    run_options options;
    options.program = "/bin/bash";
    // The input never ends, so only head leaving after 100 bytes can stop the pipeline. PIPESTATUS
    // is a bash array, and index 1 is the Windows program, between yes at 0 and head at 2.
    options.arguments = {"-c", "yes 5 | " + wine_command_line() + " | head -c 100 | wc -c; echo \"${PIPESTATUS[1]}\""};
    options.timeout_seconds = 60;
    run_result result = run_program(options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.out, "100\n141\n");
}

TEST(windows_faults, sigint_ends_it_with_status_1_and_nothing_more) {
    // Ten counts of 23 fill one 1,024-byte block of the output pipe and
    // start the next, which the interrupt must lose.
    int to_child[2], from_child[2];
    ASSERT_EQ(pipe(to_child), 0);
    ASSERT_EQ(pipe(from_child), 0);
    pid_t pid = start_under_wine(to_child[0], from_child[1]);
    close(to_child[0]);
    // While this copy of the write end stays open, the last read could never see end of file.
    close(from_child[1]);
    std::string numbers;
    for (int i = 0; i < 10; ++i) numbers += "23\n";
    ASSERT_EQ(write(to_child[1], numbers.data(), numbers.size()), static_cast<ssize_t>(numbers.size()));
    std::string seen(1024, '\0');
    std::size_t got = 0;
    // A pipe may hand over less than asked, so reads add up until 1,024 bytes are in; end of file
    // or an error stops early and fails the next check.
    for (ssize_t n; got < seen.size() && (n = read(from_child[0], &seen[got], seen.size() - got)) > 0;) got += n;
    ASSERT_EQ(got, 1024u);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let it wait at the prompt
    expect_ended_by_interrupt(pid);
    // Kept open until now so that the interrupt, not the end of input, is what ends the program.
    close(to_child[1]);
    char more[64];
    // Zero means end of file; any bytes flushed from the started block would give a positive
    // count.
    EXPECT_EQ(read(from_child[0], more, sizeof more), 0);
    close(from_child[0]);
}

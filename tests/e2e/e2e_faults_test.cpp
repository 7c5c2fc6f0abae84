// The real program on refused handles and odd input: it ends by itself,
// with the output the dialogue's rules give, and with status 74 where a
// write was refused (0 otherwise).
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "tests/e2e/e2e_helpers.h"

namespace {

// Sets the input text and the three handles; the other options stay as run_options has them. The
// targets share one type, so the compiler won't notice if they change places: input, output,
// error.
run_result run_with(const std::string& input, stream_target in, stream_target out, stream_target err) {
    run_options options;
    options.input = input;
    options.in = in;
    options.out = out;
    options.err = err;
    return run_program(options);
}

// /dev/full opens like any file and refuses each write with ENOSPC, so the failure shows at the
// write and not at the open.
const stream_target piped{};
const stream_target dev_full{stream_target::file, "/dev/full"};
const stream_target closed{stream_target::closed, ""};
}  // namespace

TEST(e2e_faults, output_to_a_full_device_goes_on_without_a_word_and_ends_with_74) {
    run_result result = run_with("23\n47\n0\n", piped, dev_full, piped);
    expect_end_with_output_lost(result);
    EXPECT_EQ(result.err, "");
}

TEST(e2e_faults, output_closed) {
    expect_end_with_output_lost(run_with("23\n0\n", piped, closed, piped));
}

// -5 is a negative D: it is reported on standard error, counted as 0, and ends the dialogue, so no
// prompt follows the count.
TEST(e2e_faults, error_stream_to_a_full_device) {
    run_result result = run_with("-5\n", piped, piped, dev_full);
    expect_end_with_output_lost(result);
    EXPECT_EQ(mask_time_stamps(result.out), prompt_cycle + counted(0));
}

TEST(e2e_faults, error_stream_closed_standard_output_whole) {
    run_result result = run_with("-5\n", piped, piped, closed);
    expect_end_with_output_lost(result);
    EXPECT_EQ(mask_time_stamps(result.out), prompt_cycle + counted(0));
}

TEST(e2e_faults, a_refused_error_stream_that_is_never_written_loses_nothing) {
    // No negative D: nothing goes to standard error, so nothing is lost.
    run_result result = run_with("23\n0\n", piped, piped, dev_full);
    expect_normal_end(result);
    EXPECT_EQ(mask_time_stamps(result.out), prompt_cycle + counted(3) + prompt_cycle);
}

// Both streams are written here, as -5 also brings reports, and /dev/null accepts them, so status
// 0 is due.
TEST(e2e_faults, output_to_dev_null_takes_everything_and_ends_with_0) {
    const stream_target dev_null{stream_target::file, "/dev/null"};
    expect_normal_end(run_with("23\n-5\n", piped, dev_null, dev_null));
}

TEST(e2e_faults, a_shell_sees_74_from_a_table_into_a_full_device) {
    run_options options;
    options.program = "/bin/sh";
    // A pipeline's status is that of its last command, here the program, so echo prints 74. The
    // shell then ends with echo's own 0, which is why a normal end is expected below.
    options.arguments = shell_arguments("seq 1 10 | \"$@\" > /dev/full; echo $?", "sh");
    run_result result = run_program(options);
    expect_normal_end(result);
    EXPECT_EQ(result.out, "74\n");
    EXPECT_EQ(result.err, "");
}

TEST(e2e_faults, input_closed_or_unreadable_is_the_end_of_input) {
    // A directory can be opened for reading, but read fails with EISDIR. That must end the
    // dialogue after one prompt, just as a closed handle does.
    for (const stream_target& in : {closed, stream_target{stream_target::file, "/tmp"}}) {
        SCOPED_TRACE(in.kind == stream_target::closed ? "closed" : "a directory");
        run_result result = run_with("", in, piped, piped);
        expect_normal_end(result);
        EXPECT_EQ(result.out, prompt_cycle);
    }
}

TEST(e2e_faults, broken_pipe_ends_the_program_as_any_filter) {
    run_options options;
    options.input = "23\n0\n";
    options.out = {stream_target::broken_pipe, ""};
    run_result result = run_program(options);
    // An end by a signal leaves exited false, and status then holds the signal's number instead of
    // an exit status.
    EXPECT_FALSE(result.exited);
    EXPECT_EQ(result.status, SIGPIPE);
}

struct odd_input_case {
    const char* name;
    std::string input;
    std::string out;
    std::string err;
};

TEST(e2e_faults, odd_input) {
    const std::string twice = domain_report + domain_report;
    // A refused token only brings the prompt again: in the first row the NUL, 23, the three bytes
    // and 0 take one prompt each, four in all. That row gives its length because a NUL would end a
    // plain C string; the 1 taken off is the literal's own terminator. In the CR row 23 and 0 join
    // to 230, so no 0 is read and the end of input closes the dialogue.
    const odd_input_case cases[] = {
        {"NUL, 0xFF and Shift-JIS bytes are refused tokens",
         std::string("\0 23\n\xFF\x82\xA0 0\n", sizeof "\0 23\n\xFF\x82\xA0 0\n" - 1),
         prompt_cycle + prompt_cycle + counted(3) + prompt_cycle + prompt_cycle, ""},
        // 65,535 ones make -954,437,177 modulo 2^32: a negative D, so the
        // dialogue ends after its count.
        {"a run of 200,000 digits", std::string(200000, '1') + "\n0\n", prompt_cycle + counted(0), twice},
        {"CR-only line ends join the digits", "23\r0\r", prompt_cycle + counted(4) + prompt_cycle, ""},
        {"Ctrl-Z in the middle of a number", "12\x1A" "34\n0\n", prompt_cycle + counted(2) + prompt_cycle, ""},
        {"a long line of white space", std::string(1000000, ' ') + "\t\v\f23\n0\n",
         prompt_cycle + counted(3) + prompt_cycle, ""},
    };
    for (const odd_input_case& row : cases) {
        SCOPED_TRACE(row.name);
        run_result result = run_with(row.input, piped, piped, piped);
        expect_normal_end(result);
        EXPECT_EQ(mask_time_stamps(result.out), row.out);
        EXPECT_EQ(result.err, row.err);
    }
}

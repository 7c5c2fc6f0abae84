// The real program under the signals a Unix caller sets up for it: a
// file-size limit, and an interrupt that the caller started it with ignored.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/e2e_helpers.h"

namespace {
// `cycles` counts of 23 as the program writes them, with a fixed stamp.
std::string cycles_of_23(int cycles) {
    std::string expected;
    for (int i = 0; i < cycles; ++i) expected += prompt_cycle + counted_between("Sun Jan 05 09:03:07 1992", 3);
    return expected;
}
}  // namespace

struct size_limit_case {
    const char* shell;
    std::size_t bytes_allowed;  // by `ulimit -f 2`
};

TEST(e2e_signals, file_size_limit_refuses_the_writes_beyond_it_the_dialogue_goes_on_and_ends_with_74) {
    // bash counts `ulimit -f` in blocks of 1,024 bytes, dash in blocks of 512:
    // two output blocks fit under bash, one under dash.
    for (const size_limit_case& row : {size_limit_case{"/bin/bash", 2048}, size_limit_case{"/bin/dash", 1024}}) {
        SCOPED_TRACE(row.shell);
        temporary_file output;
        run_options options;
        options.program = row.shell;
        options.arguments = shell_arguments("ulimit -f 2 && exec \"$@\"", row.shell);
        for (int i = 0; i < 2000; ++i) options.input += "23\n";
        options.out = {stream_target::file, output.path};
        run_result result = run_program(options);
        expect_end_with_output_lost(result);
        EXPECT_EQ(result.err, "");

        std::string written = output.contents();
        ASSERT_EQ(written.size(), row.bytes_allowed);
        // The blocks end inside the ninth or the seventeenth banner, so no stamp is cut.
        EXPECT_EQ(mask_time_stamps(written), mask_time_stamps(cycles_of_23(17).substr(0, row.bytes_allowed)));
    }
}

TEST(e2e_signals, interrupt_ignored_at_start_stays_ignored) {
    pty_process process = start_on_pty({}, {"LC_ALL=C"}, /*interrupt_ignored=*/true);
    ASSERT_TRUE(read_until(process, prompt_cycle, 10)) << process.seen;
    send_to(process, "\x03");  // Ctrl-C: SIGINT to the terminal's foreground job
    read_for(process, 0.2);
    EXPECT_EQ(process.seen, prompt_cycle) << "the interrupt changed the dialogue";
    send_to(process, "23\n0\n");
    run_result result = wait_for_end(process, 10);
    EXPECT_FALSE(result.timed_out);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(mask_time_stamps(result.out), prompt_cycle + counted(3) + prompt_cycle);
}

TEST(e2e_signals, interrupt_at_its_default_at_start_ends_with_status_1) {
    // The pair of the case above: only the disposition at start differs.
    pty_process process = start_on_pty({}, {"LC_ALL=C"}, /*interrupt_ignored=*/false);
    ASSERT_TRUE(read_until(process, prompt_cycle, 10)) << process.seen;
    send_to(process, "\x03");
    run_result result = wait_for_end(process, 10);
    EXPECT_FALSE(result.timed_out);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, prompt_cycle);
}

TEST(e2e_signals, interrupt_during_the_locale_start_up_ends_with_status_1_not_by_the_signal) {
#if !defined(CLASSNO_INTERRUPT_AT_LOCALE_LIBRARY)
    GTEST_SKIP() << "the sanitizers' runtime must come first: no interposed setlocale";
#else
    // A UTF-8 terminal makes the program set up its locale; the interrupt
    // comes from inside that set-up, so the handler must already be there.
    pty_process process =
        start_on_pty({}, {"LC_ALL=C.UTF-8", std::string("LD_PRELOAD=") + CLASSNO_INTERRUPT_AT_LOCALE_LIBRARY});
    run_result result = wait_for_end(process, 10);
    EXPECT_FALSE(result.timed_out);
    EXPECT_TRUE(result.exited) << "ended by signal " << result.status;
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
#endif
}

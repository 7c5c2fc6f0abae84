// classno.exe under Wine through pipes and files: the same bytes as the
// Linux build, with the same expected texts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <thread>

#include "tests/e2e/dialogue_cases.h"
#include "tests/windows/wine_helpers.h"

TEST(windows_dialogue, through_a_pipe_and_from_a_file_byte_for_byte) {
    expect_every_dialogue_case(under_wine());
}

TEST(windows_dialogue, arguments_change_nothing) {
    run_options options = under_wine({"-h", "--version", "x y", "0"});
    // The -4 is answered with a count of 0, and no third prompt follows it.
    options.input = "23\n-4\n";
    run_result result = run_program(options);
    expect_normal_end(result);
    EXPECT_EQ(mask_time_stamps(result.out), prompt_cycle + counted(3) + prompt_cycle + counted(0));
}

TEST(windows_dialogue, file_output_is_complete_at_the_normal_end) {
    expect_file_output_complete_at_the_normal_end(under_wine());
}

TEST(windows_dialogue, standard_input_is_left_after_the_last_consumed_byte) {
    temporary_file input("23\n0\nthe rest\n");
    run_options options;
    options.program = "/bin/sh";
    // The shell opens the file once, as $0, for the whole group, so cat starts at the offset the
    // program leaves. Expected after the bar is the line feed that follows 0: reading ahead
    // without moving the offset back would lose it and the text behind it.
    options.arguments = {"-c", "(" + wine_command_line() + "; printf '|'; cat) < \"$0\"", input.path};
    run_result result = run_program(options);
    expect_normal_end(result);
    EXPECT_EQ(mask_time_stamps(result.out), prompt_cycle + counted(3) + prompt_cycle + "|\nthe rest\n");
}

TEST(windows_dialogue, utf16_input_is_left_after_the_last_consumed_unit) {
    // A file from Windows PowerShell's `>`; the CR after 0 is dropped, so consumed.
    const std::string rest = utf16_file(u"\nthe rest\r\n", true).substr(2);
    // `rest` had its leading two-byte mark cut, so the joined file has one only at its start. cat
    // copies raw bytes, so the expected tail is UTF-16 too.
    temporary_file input(utf16_file(u"23\r\n0\r", true) + rest);
    run_options options;
    options.program = "/bin/sh";
    options.arguments = {"-c", "(" + wine_command_line() + "; printf '|'; cat) < \"$0\"", input.path};
    run_result result = run_program(options);
    expect_normal_end(result);
    EXPECT_EQ(mask_time_stamps(result.out), prompt_cycle + counted(3) + prompt_cycle + "|" + rest);
}

TEST(windows_dialogue, file_output_grows_in_whole_blocks_and_an_interrupt_keeps_only_them) {
    // 23 costs 126 bytes a cycle: the ninth count fills the first block.
    const std::string stamp = "Sun Jan 05 09:03:07 1992";
    // Sized with a stamp of real length, since the placeholder <stamp> is shorter than the 24
    // characters written.
    const long cycle_size = static_cast<long>((prompt_cycle + counted_between(stamp, 3)).size());
    temporary_file output;
    int to_child[2];
    ASSERT_EQ(pipe(to_child), 0);
    int output_file = open(output.path.c_str(), O_WRONLY | O_TRUNC);
    pid_t pid = start_under_wine(to_child[0], output_file);
    close(output_file);
    close(to_child[0]);

    auto file_size = [&] {
        struct stat file_status {};
        stat(output.path.c_str(), &file_status);
        return static_cast<long>(file_status.st_size);
    };
    // Fed one number at a time: the file is empty or one whole block, never between.
    for (int cycle = 1; cycle <= 10; ++cycle) {
        ASSERT_EQ(write(to_child[1], "23\n", 3), 3);
        // The prompt for the next number is already out while the program waits for input, so it
        // counts as written.
        long written_so_far = cycle * cycle_size + static_cast<long>(prompt_cycle.size());
        // Integer division rounds down to whole blocks: ten cycles of 126 bytes and a prompt are
        // more than 1260 bytes, of which 1024 are in the file.
        long expected_size = written_so_far / 1024 * 1024;
        long size = file_size();
        for (int tries = 0; tries < 500 && size != expected_size; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            size = file_size();
        }
        // While the expected size is still 0 the loop above ends at once; this pause gives a write
        // that comes too early time to show.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(file_size(), expected_size) << "after count " << cycle;
    }
    // The pipe stays open until the program is gone: an end of input could let it finish normally
    // and write out the partial block.
    expect_ended_by_interrupt(pid);
    close(to_child[1]);

    std::string expected;
    for (int i = 0; i < 10; ++i) expected += prompt_cycle + counted(3);
    expected += prompt_cycle;
    // Real-length stamps go in before the cut at 1024, so that the cut falls on the same byte as
    // in the file; masking comes after.
    for (std::size_t at; (at = expected.find("<stamp>")) != std::string::npos;) {
        expected.replace(at, 7, stamp);
    }
    std::string written = output.contents();
    ASSERT_EQ(written.size(), 1024u);
    EXPECT_EQ(mask_time_stamps(written), mask_time_stamps(expected.substr(0, 1024)));
}

TEST(windows_dialogue, counts_of_200_fixed_seed_D_equal_the_linux_build) {
    // Log-uniform over 1 .. 2^31 - 1, so that every method of the count and
    // both the 32-bit and the 64-bit ranges are met.
    std::mt19937_64 generator(20261220);
    std::uniform_real_distribution<double> exponent(0.0, 31.0);
    std::string input;
    for (int i = 0; i < 200; ++i) {
        // An exponent of 10.5 gives 1448, and half of the draws lie below 2^15.5, about 46341.
        // Drawing D itself evenly would hardly ever give small values.
        std::int64_t d = static_cast<std::int64_t>(std::exp2(exponent(generator)));
        if (d < 1) d = 1;
        if (d > 2147483647) d = 2147483647;
        input += std::to_string(d) + "\n";
    }
    input += "2147483647\n1610634747\n1610634748\n0\n";
    run_options linux_options;
    linux_options.input = input;
    run_result on_linux = run_program(linux_options);
    run_options windows_options = under_wine();
    windows_options.input = input;
    run_result on_windows = run_program(windows_options);
    expect_normal_end(on_linux);
    expect_normal_end(on_windows);
    // Equal outputs alone would also pass if both runs stopped early; more bytes than 200 prompts
    // take rules out a nearly empty pair.
    EXPECT_GT(on_linux.out.size(), 200 * prompt_cycle.size());
    EXPECT_EQ(mask_time_stamps(on_windows.out), mask_time_stamps(on_linux.out));
}

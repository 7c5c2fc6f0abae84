// What the real program writes, with its time stamps masked.
#pragma once

#include <sys/types.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/dialogue_texts.h"
#include "tests/e2e/process_runner.h"

// A count as mask_time_stamps leaves it.
inline std::string counted(long class_number) { return counted_between("<stamp>", class_number); }

inline void expect_normal_end(const run_result& result) {
    EXPECT_FALSE(result.timed_out);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 0);
}

// EX_IOERR: the dialogue went on to its end, but output was refused on the way.
constexpr int output_lost_status = 74;

inline void expect_end_with_output_lost(const run_result& result) {
    EXPECT_FALSE(result.timed_out);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, output_lost_status);
}

inline run_result run_with_input(const std::string& input) {
    run_options options;
    options.input = input;
    return run_program(options);
}

// Forty counts and a 0 with standard output to a file: the file holds the
// whole dialogue once the program has ended normally. `options` names the
// program to run.
void expect_file_output_complete_at_the_normal_end(run_options options);

// Sends SIGINT to the program started as `pid`, waits for it, and expects
// the status of an interrupt: 1.
void expect_ended_by_interrupt(pid_t pid);

// A temporary file that is removed again.
struct temporary_file {
    std::string path;
    explicit temporary_file(const std::string& contents = "");
    ~temporary_file();
    std::string contents() const;
};

/*
 * Backs the end-to-end tests with a temporary file that lives as long as its object, and with two
 * checks: one compares a run's output file with the expected dialogue, the other interrupts a
 * started process and reaps it.
 */
#include "tests/e2e/e2e_helpers.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

temporary_file::temporary_file(const std::string& contents) {
    char name[] = "/tmp/classno-test-XXXXXX";
    int fd = mkstemp(name);
    // mkstemp writes the final name over the X's in `name`, so the path can be copied only after
    // the call.
    path = name;
    if (fd >= 0) {
        (void)!write(fd, contents.data(), contents.size());
        close(fd);
    }
}

temporary_file::~temporary_file() { unlink(path.c_str()); }

std::string temporary_file::contents() const {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream all;
    all << file.rdbuf();
    return all.str();
}

void expect_file_output_complete_at_the_normal_end(run_options options) {
    temporary_file output;
    std::string expected;
    for (int i = 0; i < 40; ++i) {
        options.input += "47\n";
        expected += prompt_cycle + counted(5);
    }
    options.input += "0\n";
    expected += prompt_cycle;
    options.out = {stream_target::file, output.path};
    expect_normal_end(run_program(options));
    EXPECT_EQ(mask_time_stamps(output.contents()), expected);
}

void expect_ended_by_interrupt(pid_t pid) {
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    // An exit status has a meaning only after a normal exit, so a death by signal stops the check
    // here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

// The real program through pipes and files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "tests/e2e/dialogue_cases.h"
#include "tests/e2e/e2e_helpers.h"


TEST(e2e_dialogue, through_a_pipe_and_from_a_file_byte_for_byte) {
    expect_every_dialogue_case(run_options{});
}

TEST(e2e_dialogue, arguments_change_nothing) {
    run_options options;
    options.input = "23\n-4\n";
    options.arguments = {"-h", "--version", "", "x y", "0", "\xFF\x8B"};
    run_result with_arguments = run_program(options);
    run_result without = run_with_input("23\n-4\n");
    expect_normal_end(with_arguments);
    EXPECT_EQ(mask_time_stamps(with_arguments.out), mask_time_stamps(without.out));
    EXPECT_EQ(with_arguments.err, without.err);
    EXPECT_EQ(mask_time_stamps(with_arguments.out), prompt_cycle + counted(3) + prompt_cycle + counted(0));
}

TEST(e2e_dialogue, file_output_is_complete_at_the_normal_end) {
    expect_file_output_complete_at_the_normal_end(run_options{});
}

TEST(e2e_dialogue, standard_input_is_left_after_the_last_consumed_byte) {
    temporary_file input("23\n0\nthe rest\n");
    run_options options;
    options.program = "/bin/sh";
    options.arguments = shell_arguments("(\"$@\"; printf '|'; cat) < \"$0\"", input.path);
    run_result result = run_program(options);
    expect_normal_end(result);
    // The line end after 0 was looked at but not consumed.
    EXPECT_EQ(mask_time_stamps(result.out),
              prompt_cycle + counted(3) + prompt_cycle + "|\nthe rest\n");
}

TEST(e2e_dialogue, utf16_input_is_left_after_the_last_consumed_unit) {
    // As Windows PowerShell's `>` writes it: the rest, from the line feed
    // after 0 (the CR before it is dropped, so consumed), is left for the
    // next reader in the file's own bytes.
    const std::string rest = utf16_file(u"\nthe rest\r\n", true).substr(2);
    temporary_file input(utf16_file(u"23\r\n0\r", true) + rest);
    run_options options;
    options.program = "/bin/sh";
    options.arguments = shell_arguments("(\"$@\"; printf '|'; cat) < \"$0\"", input.path);
    run_result result = run_program(options);
    expect_normal_end(result);
    EXPECT_EQ(mask_time_stamps(result.out), prompt_cycle + counted(3) + prompt_cycle + "|" + rest);
}

TEST(e2e_dialogue, interrupt_with_file_output_leaves_only_whole_blocks) {
    // 23 costs 126 bytes a cycle: ten cycles fill one 1,024-byte block and
    // start the next, which the interrupt must lose.
    temporary_file output;
    int to_child[2];
    ASSERT_EQ(pipe(to_child), 0);
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGINT, SIG_DFL);  // the test runner may have been started with it ignored
        dup2(to_child[0], 0);
        close(to_child[0]);
        close(to_child[1]);
        int fd = open(output.path.c_str(), O_WRONLY | O_TRUNC);
        dup2(fd, 1);
        close(fd);
        const std::vector<std::string> command = classno_command();
        std::vector<char*> argv;
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(to_child[0]);
    std::string numbers;
    for (int i = 0; i < 10; ++i) numbers += "23\n";
    ASSERT_EQ(write(to_child[1], numbers.data(), numbers.size()), static_cast<ssize_t>(numbers.size()));

    struct stat file_status {};
    for (int tries = 0; tries < 1000; ++tries) {
        stat(output.path.c_str(), &file_status);
        if (file_status.st_size >= 1024) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let it wait at the prompt
    expect_ended_by_interrupt(pid);
    close(to_child[1]);

    std::string written = output.contents();
    ASSERT_EQ(written.size(), 1024u);
    // The block ends inside the ninth banner, so no stamp is cut in two.
    std::string expected;
    for (int i = 0; i < 10; ++i) expected += prompt_cycle + counted(3);
    for (std::size_t at; (at = expected.find("<stamp>")) != std::string::npos;) {
        expected.replace(at, 7, "Sun Jan 05 09:03:07 1992");
    }
    EXPECT_EQ(mask_time_stamps(written), mask_time_stamps(expected.substr(0, 1024)));
}

TEST(e2e_dialogue, time_stamp_shows_the_time_of_day) {
    // In UTC the stamp is the system's calendar time itself.
    run_options options;
    options.input = "23\n0\n";
    options.environment = {"TZ=UTC0"};
    std::time_t before = std::time(nullptr);
    run_result result = run_program(options);
    std::time_t after = std::time(nullptr);
    expect_normal_end(result);
    ASSERT_GT(result.out.size(), prompt_cycle.size() + 24);
    std::string stamp = result.out.substr(prompt_cycle.size(), 24);
    struct tm fields {};
    ASSERT_NE(strptime(stamp.c_str(), "%a %b %d %H:%M:%S %Y", &fields), nullptr) << stamp;
    std::time_t shown = timegm(&fields);
    EXPECT_GE(shown, before - 1) << stamp;
    EXPECT_LE(shown, after + 1) << stamp;
}

/*
 * Forks a child that runs the Windows program on the two descriptors given, and returns without
 * waiting for it.
 */
#include "tests/windows/wine_helpers.h"

#include <unistd.h>

pid_t start_under_wine(int input, int output) {
    run_options options = under_wine();
    std::vector<char*> argv;
    argv.push_back(options.program.data());
    for (std::string& argument : options.arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(input, 0);
        dup2(output, 1);
        if (input > 2) close(input);
        if (output > 2) close(output);
        execv(argv[0], argv.data());  // wine-run.sh, which execs Wine in place
        // Reached only if execv fails; _exit skips the exit handlers copied from the parent.
        _exit(127);
    }
    return pid;
}

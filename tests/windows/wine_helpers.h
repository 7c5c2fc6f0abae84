// Running build-windows/classno.exe under Wine from the Linux host, headless,
// in the Windows build's own prefix (cmake/wine-run.sh prepares it).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/e2e/e2e_helpers.h"

// The Windows program with `arguments`; the rest as run_program takes it.
inline run_options under_wine(const std::vector<std::string>& arguments = {}) {
    run_options options;
    options.program = CLASSNO_WINE_RUN;
    options.arguments = {CLASSNO_WINE_PREFIX, CLASSNO_WINDOWS_EXE};
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    return options;
}

// The words that start the Windows program, for a shell command line.
inline std::string wine_command_line() {
    return std::string("'") + CLASSNO_WINE_RUN + "' '" + CLASSNO_WINE_PREFIX + "' '" + CLASSNO_WINDOWS_EXE + "'";
}

// Starts the Windows program with standard input from `input` and standard
// output to `output` (descriptors of this process, closed in the child) and
// returns its process id: the Wine process itself, which signals reach.
pid_t start_under_wine(int input, int output);

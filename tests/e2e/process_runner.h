// Runs the built program as a separate process, over pipes, files or a
// pseudo-terminal, for the end-to-end tests.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct stream_target {
    // broken_pipe: output into a pipe whose reading end is already closed.
    // terminal: output to a pseudo-terminal of its own, raw (the program's
    // bytes as they stand), read by the test as a pipe is.
    enum kind_of_target { pipe, file, closed, broken_pipe, terminal } kind = pipe;
    std::string file_path;  // for `file`: opened read-only for input, write for output
    // The program gets the handle with O_NONBLOCK set, as some parents hand
    // one over.
    bool non_blocking = false;
};

// Changes to the inherited environment, made in the child before it starts:
// "NAME=value" sets NAME, a bare "NAME" removes it.
using environment_changes = std::vector<std::string>;

struct run_options {
    std::string program;  // empty: the built classno
    std::vector<std::string> arguments;
    environment_changes environment;  // none: the test's own environment
    std::string input;  // written into the input pipe, which is then closed
    stream_target in, out, err;
    double timeout_seconds = 60;
    // A slow writer: each line of `input` goes into the pipe this long after
    // the one before it (the first this long after the start).
    double seconds_between_input_lines = 0;
    // A slow reader: standard output's pipe is first read this long after
    // the start.
    double seconds_before_reading_output = 0;
    // A reader that leaves early: standard output's pipe is closed once this
    // many bytes have come (0: read to the end).
    std::size_t output_bytes_before_closing = 0;
    // The program starts with SIGPIPE ignored, as under `trap '' PIPE`.
    bool broken_pipe_signal_ignored = false;
};

struct run_result {
    std::string out, err;
    bool exited = false;  // false: killed by a signal (or by the time-out)
    int status = -1;      // exit status, or the signal number when !exited
    bool timed_out = false;
};

run_result run_program(const run_options& options);

std::string classno_path();

// What starts the built classno: its path, after the emulator's command
// where the tests of a cross build run under one (CLASSNO_EMULATOR).
std::vector<std::string> classno_command();

// The arguments of a shell's -c for `script`, which starts the program as
// "$@" and finds its own argument in $0 (`zeroth`).
std::vector<std::string> shell_arguments(const std::string& script, const std::string& zeroth);

// A process on the slave side of a pseudo-terminal, with echo and output
// post-processing off, so that the master sees exactly the program's bytes.
struct pty_process {
    pid_t pid = -1;
    int master = -1;
    std::string seen;  // everything read from the master so far
};

// The locale is C unless the test says otherwise, so that the terminal gets
// the program's bytes as they stand. The interrupt starts at its default
// action, or ignored as a background job of a script starts.
// `non_blocking` sets O_NONBLOCK on the terminal, as a program before it may
// have left it.
pty_process start_on_pty(const std::vector<std::string>& arguments,
                         const environment_changes& environment = {"LC_ALL=C"},
                         bool interrupt_ignored = false, bool non_blocking = false);
// Reads until `seen` ends with `text` or the time runs out; true if it does.
bool read_until(pty_process& process, const std::string& text, double timeout_seconds);
// Reads whatever arrives within `seconds`.
void read_for(pty_process& process, double seconds);
void send_to(pty_process& process, const std::string& bytes);
// Waits for the end; fills exited/status like run_result.
run_result wait_for_end(pty_process& process, double timeout_seconds);

// Replaces each date-and-time line "Www Mmm dd hh:mm:ss yyyy" by "<stamp>"
// after checking its shape; a malformed one is left as it is.
std::string mask_time_stamps(const std::string& output);

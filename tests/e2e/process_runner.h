// Runs the built program as a separate process, over pipes, files or a
// pseudo-terminal, for the end-to-end tests.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct stream_target {
    // broken_pipe: output into a pipe whose reading end is already closed.
    enum kind_of_target { pipe, file, closed, broken_pipe } kind = pipe;
    std::string file_path;  // for `file`: opened read-only for input, write for output
};

struct run_options {
    std::string program;  // empty: the built classno
    std::vector<std::string> arguments;
    std::string input;  // written into the input pipe, which is then closed
    std::vector<std::string> environment;  // "NAME=value" entries added for the program
    stream_target in, out, err;
    double timeout_seconds = 60;
};

struct run_result {
    std::string out, err;
    bool exited = false;  // false: killed by a signal (or by the time-out)
    int status = -1;      // exit status, or the signal number when !exited
    bool timed_out = false;
};

run_result run_program(const run_options& options);

std::string classno_path();

// A process on the slave side of a pseudo-terminal, with echo and output
// post-processing off, so that the master sees exactly the program's bytes.
struct pty_process {
    pid_t pid = -1;
    int master = -1;
    std::string seen;  // everything read from the master so far
};

pty_process start_on_pty(const std::vector<std::string>& arguments);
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

/*
 * Starts the program under test as a child process and collects its output and the way it ended.
 * One path, run_program, does it all in a single call over pipes, files or raw terminals. The
 * other starts the child with start_on_pty, and the test then talks to it step by step through a
 * pty_process, whose `seen` grows with each read; wait_for_end comes last, since it reaps the
 * child and closes the master. Both paths share the argument list, the environment changes and the
 * wait with a deadline. Masking time stamps works on text alone.
 */
#include "tests/e2e/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {
using steady = std::chrono::steady_clock;

double seconds_since(steady::time_point start) {
    return std::chrono::duration<double>(steady::now() - start).count();
}

// `command` and then `arguments`, as execv takes them; the strings must
// outlive the result.
std::vector<char*> argv_of(const std::vector<std::string>& command, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// In the child, before it starts the program.
void change_environment(const environment_changes& environment) {
    for (const std::string& change : environment) {
        // Only the first '=' splits: "A=b=c" sets A to "b=c", and "A=" sets A to an empty value
        // rather than removing it.
        std::size_t equals = change.find('=');
        if (equals == std::string::npos) {
            unsetenv(change.c_str());
        } else {
            setenv(change.substr(0, equals).c_str(), change.c_str() + equals + 1, 1);
        }
    }
}

void set_non_blocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// In the child: puts `target` on `handle`, using the pipe end `pipe_end`.
void place(const stream_target& target, int handle, int pipe_end) {
    if (target.kind == stream_target::closed) {
        close(handle);
        return;
    }
    int fd = pipe_end;  // also the writing end of a broken pipe
    if (target.kind == stream_target::file) {
        int flags = handle == 0 ? O_RDONLY : (O_WRONLY | O_CREAT | O_TRUNC);
        fd = open(target.file_path.c_str(), flags, 0644);
        // 127 is also the status of a failed execv below. _exit leaves the test's own exit
        // handlers and copied stdio buffers alone.
        if (fd < 0) _exit(127);
    }
    // If the descriptor already has the wanted number, dup2 would change nothing and the close
    // would shut the handle itself.
    if (fd != handle) {
        dup2(fd, handle);
        close(fd);
    }
    if (target.non_blocking) set_non_blocking(handle);
}

// Polls every 2 ms. The deadline counts from the caller's `start`, and the child is checked before
// the clock, so one that has already ended is not reported as timed out even when the time is up.
// SIGKILL cannot be caught, so the blocking wait after it collects the child.
int wait_with_deadline(pid_t pid, steady::time_point start, double timeout, bool& timed_out) {
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return status;
        if (seconds_since(start) > timeout) {
            timed_out = true;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return status;
        }
        usleep(2000);
    }
}

void fill_status(run_result& result, int status) {
    result.exited = WIFEXITED(status);
    // A child killed at the deadline gives exited = false and status 9, SIGKILL.
    result.status = result.exited ? WEXITSTATUS(status) : WTERMSIG(status);
}
}  // namespace

std::string classno_path() { return CLASSNO_BINARY; }

std::vector<std::string> classno_command() {
    std::vector<std::string> command;
#ifdef CLASSNO_EMULATOR
    // Its words between bars (tests/e2e/CMakeLists.txt).
    const std::string emulator = CLASSNO_EMULATOR;
    // "run|-x||y" gives the words "run", "-x" and "y": an empty piece is dropped. At the last word
    // `end` becomes the size, so `start` passes it and the loop stops.
    for (std::size_t start = 0; start <= emulator.size();) {
        std::size_t end = emulator.find('|', start);
        if (end == std::string::npos) end = emulator.size();
        if (end > start) command.push_back(emulator.substr(start, end - start));
        start = end + 1;
    }
#endif
    command.push_back(classno_path());
    return command;
}

std::vector<std::string> shell_arguments(const std::string& script, const std::string& zeroth) {
    // The shell takes the first word after the script as $0. Without `zeroth` the command's first
    // word would land there and be lacking from "$@".
    std::vector<std::string> arguments = {"-c", script, zeroth};
    for (const std::string& word : classno_command()) arguments.push_back(word);
    return arguments;
}

// Sets up the streams, forks, feeds and drains the child, then waits for it. When a pipe or
// terminal cannot be made, the result is the default one: not exited, status -1.
run_result run_program(const run_options& options) {
    signal(SIGPIPE, SIG_IGN);  // a child that ends early must not end the test
    const std::vector<std::string> command =
        options.program.empty() ? classno_command() : std::vector<std::string>{options.program};
    // Index 0 is the reading end and 1 the writing end; -1 means there is none, which the closing
    // and polling below rely on.
    int in_pipe[2] = {-1, -1}, out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1};
    if (options.in.kind == stream_target::pipe && pipe(in_pipe) != 0) return {};
    if (options.out.kind == stream_target::pipe && pipe(out_pipe) != 0) return {};
    if (options.err.kind == stream_target::pipe && pipe(err_pipe) != 0) return {};
    // A terminal: the master end is read as a pipe's reading end.
    for (auto [target, ends] : {std::pair{&options.out, out_pipe}, std::pair{&options.err, err_pipe}}) {
        if (target->kind != stream_target::terminal) continue;
        struct termios raw {};
        cfmakeraw(&raw);
        if (openpty(&ends[0], &ends[1], nullptr, &raw, nullptr) != 0) return {};
    }
    // A broken pipe is a pipe whose reading end is closed before the start.
    for (auto [target, pipe_ends] : {std::pair{&options.out, out_pipe}, std::pair{&options.err, err_pipe}}) {
        if (target->kind != stream_target::broken_pipe) continue;
        int broken[2] = {-1, -1};
        if (pipe(broken) != 0) return {};
        close(broken[0]);
        pipe_ends[1] = broken[1];
    }

    std::vector<char*> argv = argv_of(command, options.arguments);
    pid_t pid = fork();
    if (pid == 0) {
        // An ignored signal stays ignored across execv, so the parent's SIG_IGN would otherwise
        // reach the program.
        signal(SIGPIPE, options.broken_pipe_signal_ignored ? SIG_IGN : SIG_DFL);
        // A child that kept the writing end of its own input would never see that input end.
        // Keeping a reading end of its output would hide that the test had stopped reading.
        if (in_pipe[1] >= 0) close(in_pipe[1]);
        if (out_pipe[0] >= 0) close(out_pipe[0]);
        if (err_pipe[0] >= 0) close(err_pipe[0]);
        place(options.in, 0, in_pipe[0]);
        place(options.out, 1, out_pipe[1]);
        place(options.err, 2, err_pipe[1]);
        change_environment(options.environment);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // While the parent held a writing end too, its reads would never come to the end of the
    // output.
    for (int fd : {in_pipe[0], out_pipe[1], err_pipe[1]}) {
        if (fd >= 0) close(fd);
    }
    if (options.out.kind == stream_target::broken_pipe) out_pipe[0] = -1;
    if (options.err.kind == stream_target::broken_pipe) err_pipe[0] = -1;

    // Feed the input and drain both outputs together, so that no side blocks.
    run_result result;
    steady::time_point start = steady::now();
    int to_child = in_pipe[1], from_out = out_pipe[0], from_err = err_pipe[0];
    // POLLOUT promises only some room. A blocking write of a long input could wait for the child
    // while the child waits for its full output pipe to be drained.
    if (to_child >= 0) set_non_blocking(to_child);
    std::size_t written = 0;
    // The input goes out up to `written_limit`: all of it, or for a slow
    // writer up to the end of the line that is due.
    std::size_t written_limit = options.input.size();
    bool slow_writer = options.seconds_between_input_lines > 0;
    double next_line_due = options.seconds_between_input_lines;
    if (slow_writer) written_limit = 0;
    // The loop closes the input only after a write, and with nothing to write it would stay open.
    if (to_child >= 0 && options.input.empty()) {
        close(to_child);
        to_child = -1;
    }
    while ((to_child >= 0 || from_out >= 0 || from_err >= 0) &&
           seconds_since(start) < options.timeout_seconds) {
        // With "23\n5\n" and 0.5 s between lines, the limit becomes 3 at 0.5 s and 5 at 1.0 s. Due
        // times are steps from the start, so a late line does not shift the next ones.
        if (slow_writer && written == written_limit && seconds_since(start) >= next_line_due) {
            std::size_t line_end = options.input.find('\n', written);
            written_limit = line_end == std::string::npos ? options.input.size() : line_end + 1;
            next_line_due += options.seconds_between_input_lines;
        }
        bool reading_output = seconds_since(start) >= options.seconds_before_reading_output;
        pollfd watched[3];
        int count = 0;
        // Watched only while something is due; an idle pipe with room would make poll return at
        // once, over and over.
        if (to_child >= 0 && written < written_limit) watched[count++] = {to_child, POLLOUT, 0};
        if (from_out >= 0 && reading_output) watched[count++] = {from_out, POLLIN, 0};
        if (from_err >= 0) watched[count++] = {from_err, POLLIN, 0};
        // The short wait notices a due line or the start of reading in time. With nothing to
        // watch, poll just sleeps.
        if (poll(watched, count, slow_writer || !reading_output ? 5 : 100) <= 0) continue;
        for (int i = 0; i < count; ++i) {
            if (watched[i].revents == 0) continue;
            int fd = watched[i].fd;
            if (fd == to_child) {
                ssize_t n = write(fd, options.input.data() + written, written_limit - written);
                if (n > 0) written += static_cast<std::size_t>(n);
                if (n < 0 && errno == EAGAIN) continue;
                // Closing after the last byte is what shows the program the end of its input. An
                // error such as EPIPE, from a program that left input unread, only stops the
                // feeding.
                if (n <= 0 || written == options.input.size()) {
                    close(fd);
                    to_child = -1;
                }
                continue;
            }
            char chunk[65536];
            ssize_t n = read(fd, chunk, sizeof chunk);
            std::string& sink = fd == from_out ? result.out : result.err;
            if (n > 0) sink.append(chunk, static_cast<std::size_t>(n));
            // Checked after a whole chunk is stored, so `out` can hold more than the bytes asked
            // for.
            bool enough = fd == from_out && options.output_bytes_before_closing > 0 &&
                          result.out.size() >= options.output_bytes_before_closing;
            if (n <= 0 || enough) {
                close(fd);
                (fd == from_out ? from_out : from_err) = -1;
            }
        }
    }
    for (int fd : {to_child, from_out, from_err}) {
        if (fd >= 0) close(fd);
    }
    // The same `start` serves here, so time spent in the loop above counts towards the time-out.
    int status = wait_with_deadline(pid, start, options.timeout_seconds, result.timed_out);
    fill_status(result, status);
    return result;
}

pty_process start_on_pty(const std::vector<std::string>& arguments, const environment_changes& environment,
                         bool interrupt_ignored, bool non_blocking) {
    pty_process process;
    struct termios modes {};
    cfmakeraw(&modes);
    // cfmakeraw has just cleared these flags, so they must be set after it. ICRNL lets a sent "\r"
    // end a line as Enter does.
    modes.c_lflag |= ISIG | ICANON;  // Ctrl-C interrupts; lines are edited
    modes.c_iflag |= ICRNL;
    modes.c_cc[VINTR] = 0x03;
    modes.c_cc[VEOF] = 0x04;
    modes.c_cc[VMIN] = 1;
    const std::vector<std::string> command = classno_command();
    std::vector<char*> argv = argv_of(command, arguments);
    // forkpty makes the terminal the child's controlling one, which is why a 0x03 byte reaches it
    // as SIGINT.
    process.pid = forkpty(&process.master, nullptr, &modes, nullptr);
    if (process.pid == 0) {
        signal(SIGINT, interrupt_ignored ? SIG_IGN : SIG_DFL);
        if (non_blocking) set_non_blocking(0);  // one open terminal: handles 1 and 2 too
        change_environment(environment);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return process;
}

namespace {
// Does at most one read. False means that nothing came or that the terminal has closed; the
// callers do not tell these apart and go by their clocks.
bool read_some(pty_process& process, int wait_ms) {
    pollfd watched{process.master, POLLIN, 0};
    if (poll(&watched, 1, wait_ms) <= 0) return false;
    char chunk[4096];
    ssize_t n = read(process.master, chunk, sizeof chunk);
    if (n <= 0) return false;  // EIO once the slave side has closed
    process.seen.append(chunk, static_cast<std::size_t>(n));
    return true;
}

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

// Looks only at the end of all that was seen. If that already matches, it returns true without
// reading, and text arriving after the match in the same read keeps it waiting.
bool read_until(pty_process& process, const std::string& text, double timeout_seconds) {
    steady::time_point start = steady::now();
    while (!ends_with(process.seen, text)) {
        if (seconds_since(start) > timeout_seconds) return false;
        read_some(process, 50);
    }
    return true;
}

void read_for(pty_process& process, double seconds) {
    steady::time_point start = steady::now();
    while (seconds_since(start) < seconds) read_some(process, 20);
}

void send_to(pty_process& process, const std::string& bytes) {
    (void)!write(process.master, bytes.data(), bytes.size());
}

// Output left in the terminal is read after the child has ended. `out` holds everything since the
// start, standard error included, as both share the terminal. The pid and master must not be used
// afterwards.
run_result wait_for_end(pty_process& process, double timeout_seconds) {
    run_result result;
    steady::time_point start = steady::now();
    int status = wait_with_deadline(process.pid, start, timeout_seconds, result.timed_out);
    read_for(process, 0.05);
    close(process.master);
    result.out = process.seen;
    fill_status(result, status);
    return result;
}

namespace {
bool is_name_at(const std::string& text, std::size_t at, const char* const* names, int count) {
    for (int i = 0; i < count; ++i) {
        if (text.compare(at, 3, names[i]) == 0) return true;
    }
    return false;
}

// "Www Mmm dd hh:mm:ss yyyy\r\n" at `at`, with English names and digits.
bool is_stamp_at(const std::string& text, std::size_t at) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const std::string shape = "www mmm 00 00:00:00 0000\r\n";
    // Must come first: the comparisons below index up to 25 characters past `at`.
    if (at + shape.size() > text.size()) return false;
    if (!is_name_at(text, at, days, 7) || !is_name_at(text, at + 4, months, 12)) return false;
    // Starts at the space after the month. Digits are checked only as digits, so "99:99:99"
    // passes.
    for (std::size_t i = 7; i < shape.size(); ++i) {
        char c = text[at + i];
        if (shape[i] == '0' ? (c < '0' || c > '9') : c != shape[i]) return false;
    }
    // The space between the names is the one place neither the names nor the loop cover.
    return text[at + 3] == ' ';
}
}  // namespace

std::string mask_time_stamps(const std::string& output) {
    std::string masked;
    for (std::size_t at = 0; at < output.size();) {
        if (is_stamp_at(output, at)) {
            masked += "<stamp>\r\n";
            // The length of `shape` in is_stamp_at: 24 characters and "\r\n". The two must change
            // together.
            at += 26;
        } else {
            // Moving on by a single byte finds a stamp that starts in the middle of a line too.
            masked += output[at++];
        }
    }
    return masked;
}

// The system layer on POSIX: plain system calls, no C stdio.
#include "platform/system.h"

#include "platform/cp932_table_from_iconv.h"
#include "platform/cp932_to_utf8.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <langinfo.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int broken_pipe_status = 141;  // what a POSIX shell reports after SIGPIPE

// A parent may hand over a non-blocking handle (a shell after another program
// left the terminal so, node's child_process): "try again" is no end and no
// refusal, so wait until the handle is ready. False when the wait itself fails.
bool wait_until_ready(int handle, short events) {
    for (;;) {
        pollfd watched{handle, events, 0};
        int ready = poll(&watched, 1, -1);
        if (ready > 0) return (watched.revents & POLLNVAL) == 0;
        if (ready < 0 && errno != EINTR) return false;
    }
}

bool must_wait(int error) { return error == EAGAIN || error == EWOULDBLOCK; }
}  // namespace

long sys_read(int handle, unsigned char* bytes, std::size_t size) {
    for (;;) {
        ssize_t delivered = read(handle, bytes, size);
        if (delivered >= 0) return static_cast<long>(delivered);
        if (errno == EINTR) continue;
        if (!must_wait(errno) || !wait_until_ready(handle, POLLIN)) return -1;
    }
}

namespace {
std::size_t write_all(int handle, const unsigned char* bytes, std::size_t size) {
    std::size_t taken = 0;
    while (taken < size) {
        ssize_t written = write(handle, bytes + taken, size - taken);
        if (written > 0) {
            taken += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && must_wait(errno) && wait_until_ready(handle, POLLOUT)) {
            continue;
        } else if (written < 0 && errno == EPIPE) {
            // The reader has gone and SIGPIPE, ignored or blocked, did not end
            // the process: end it as the signal would have, so a pipeline
            // stops here instead of counting its input for nobody.
            _exit(broken_pipe_status);
        } else {
            break;  // refused, or no progress (a full disk)
        }
    }
    return taken;
}

// A standard handle that is a terminal in a UTF-8 locale shows code page 932
// text as UTF-8. Chosen once at start; the table stays in static storage, so
// no write takes memory.
constexpr int standard_handle_count = 3;
bool writes_utf8[standard_handle_count];
cp932_converter terminal_converters[standard_handle_count];
cp932_table terminal_table;

bool locale_is_utf8() {
    if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
    bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    std::setlocale(LC_CTYPE, "C");  // nothing else in the program reads the locale
    return utf8;
}

bool converts(int handle) { return handle >= 0 && handle < standard_handle_count && writes_utf8[handle]; }

// Returns the count of bytes taken: a lead byte held for its trail counts as
// taken. A refused write reports the bytes before its chunk.
std::size_t write_as_utf8(int handle, const unsigned char* bytes, std::size_t size) {
    cp932_converter& converter = terminal_converters[handle];
    // Room for a whole block of the streams: one text of the dialogue, one write.
    unsigned char utf8[utf8_most_per_cp932_byte * sys_stream_block];
    std::size_t taken = 0;
    while (taken < size) {
        std::size_t produced = 0;
        std::size_t consumed = 0;
        while (taken + consumed < size && produced + utf8_most_per_cp932_byte <= sizeof utf8) {
            produced += convert_cp932_byte(converter, terminal_table, bytes[taken + consumed], utf8 + produced);
            consumed++;
        }
        if (write_all(handle, utf8, produced) != produced) return taken;
        taken += consumed;
    }
    return taken;
}
}  // namespace

void sys_start_output() {
    // Handle 0 is only read.
    bool any_terminal = false;
    for (int handle = 1; handle < standard_handle_count; ++handle) {
        writes_utf8[handle] = isatty(handle) == 1;
        any_terminal = any_terminal || writes_utf8[handle];
    }
    // Only a terminal needs the locale and the table.
    bool utf8 = any_terminal && locale_is_utf8() && fill_cp932_table_from_iconv(terminal_table);
    for (int handle = 0; handle < standard_handle_count; ++handle) {
        writes_utf8[handle] = writes_utf8[handle] && utf8;
        terminal_converters[handle] = cp932_converter{};
    }
}

std::size_t sys_write(int handle, const unsigned char* bytes, std::size_t size) {
    if (converts(handle)) return write_as_utf8(handle, bytes, size);
    return write_all(handle, bytes, size);
}

bool sys_finish_output() {
    bool written = true;
    for (int handle = 0; handle < standard_handle_count; ++handle) {
        unsigned char lead[1];
        std::size_t length = release_held_cp932_lead(terminal_converters[handle], lead);
        if (length != 0 && write_all(handle, lead, length) != length) written = false;
    }
    return written;
}

bool sys_is_character_device(int handle) {
    struct stat status;
    return fstat(handle, &status) == 0 && S_ISCHR(status.st_mode);
}

void sys_move_back(int handle, std::size_t count) {
    if (count == 0) return;
    // Fails harmlessly on pipes and terminals, which have no position.
    (void)lseek(handle, -static_cast<off_t>(count), SEEK_CUR);
}

unsigned char* sys_allocate(std::size_t size) {
    return static_cast<unsigned char*>(std::malloc(size));
}

void sys_release(unsigned char* bytes) { std::free(bytes); }

std::int64_t sys_clock_seconds() {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);  // one reading: date and time agree
    return static_cast<std::int64_t>(now.tv_sec);
}

calendar_fields sys_local_time(std::int64_t seconds) {
    std::time_t reading = static_cast<std::time_t>(seconds);
    struct tm local {};
    if (localtime_r(&reading, &local) == nullptr) gmtime_r(&reading, &local);
    return calendar_fields{local.tm_year + 1900, local.tm_mon,  local.tm_mday, local.tm_hour,
                           local.tm_min,         local.tm_sec,  local.tm_wday};
}

namespace {
volatile std::sig_atomic_t interrupt_status = 1;

extern "C" void end_on_interrupt(int) {
    // Only _exit: async-signal-safe, and it flushes nothing.
    _exit(interrupt_status);
}
}  // namespace

void sys_exit_on_interrupt(int status) {
    // A write beyond the file-size limit then fails with EFBIG, and the
    // streams treat it as any refused write, instead of the process ending.
    signal(SIGXFSZ, SIG_IGN);
    // An interrupt ignored by whoever started us (a background job of a
    // script) stays ignored, as shells and other programs keep it.
    struct sigaction inherited {};
    if (sigaction(SIGINT, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) return;
    interrupt_status = status;
    struct sigaction action {};
    action.sa_handler = end_on_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

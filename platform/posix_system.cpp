// The system layer on POSIX: plain system calls, no C stdio.
#include "platform/system.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

long sys_read(int handle, unsigned char* bytes, std::size_t size) {
    for (;;) {
        ssize_t delivered = read(handle, bytes, size);
        if (delivered >= 0) return static_cast<long>(delivered);
        if (errno != EINTR) return -1;
    }
}

std::size_t sys_write(int handle, const unsigned char* bytes, std::size_t size) {
    std::size_t taken = 0;
    while (taken < size) {
        ssize_t written = write(handle, bytes + taken, size - taken);
        if (written > 0) {
            taken += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // refused, or no progress (a full disk)
        }
    }
    return taken;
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

// The system layer on Windows: kernel handles through ReadFile and WriteFile,
// never the C runtime's text mode, which would drop CR, stop at 0x1A and add
// CR on its own, doubling the streams' rules. Imports only KERNEL32.
#include "platform/system.h"

#include <windows.h>

namespace {
constexpr UINT shift_jis = 932;
constexpr UINT broken_pipe_status = 141;  // what a POSIX shell reports after SIGPIPE

HANDLE handle_of(int handle) {
    switch (handle) {
        case 0: return GetStdHandle(STD_INPUT_HANDLE);
        case 1: return GetStdHandle(STD_OUTPUT_HANDLE);
        case 2: return GetStdHandle(STD_ERROR_HANDLE);
        default: return INVALID_HANDLE_VALUE;
    }
}

// What an output handle is, found once at start (the standard handles do
// not change while the program runs), and the Shift-JIS lead byte that a
// console write left waiting for its trail byte.
struct output_handle {
    bool examined = false;
    bool console = false;
    bool lead_held = false;
    unsigned char held_lead = 0;
};
output_handle outputs[3];

output_handle& output_of(int handle) {
    output_handle& output = outputs[handle];
    if (!output.examined) {
        DWORD mode = 0;
        output.console = GetConsoleMode(handle_of(handle), &mode) != 0;
        output.examined = true;
    }
    return output;
}

// The reader has gone: end at once, as the POSIX build ends by SIGPIPE.
void end_if_broken_pipe(DWORD error) {
    if (error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED || error == ERROR_BROKEN_PIPE) {
        TerminateProcess(GetCurrentProcess(), broken_pipe_status);
    }
}

std::size_t write_raw(HANDLE target, const unsigned char* bytes, std::size_t size) {
    std::size_t taken = 0;
    while (taken < size) {
        DWORD request = size - taken > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size - taken);
        DWORD written = 0;
        if (!WriteFile(target, bytes + taken, request, &written, nullptr)) {
            end_if_broken_pipe(GetLastError());
            break;
        }
        if (written == 0) break;  // no progress: a full disk
        taken += written;
    }
    return taken;
}

// The most bytes of code page 932 one WriteConsoleW takes: a whole block
// of the streams, so that a call of the program is one request.
constexpr int console_chunk = static_cast<int>(sys_stream_block);

bool write_console_text(HANDLE console, const unsigned char* text, int length) {
    if (length == 0) return true;
    wchar_t wide[console_chunk + 2];  // at most one UTF-16 unit a byte of code page 932
    int units = MultiByteToWideChar(shift_jis, 0, reinterpret_cast<const char*>(text), length, wide,
                                    console_chunk + 2);
    DWORD written = 0;
    return units > 0 && WriteConsoleW(console, wide, static_cast<DWORD>(units), &written, nullptr);
}

// The console gets characters, not bytes: the text is read as code page 932
// whatever the console's own code page, and a lead byte that comes alone at
// the end of a request waits for its trail byte.
std::size_t write_console(HANDLE console, output_handle& output, const unsigned char* bytes,
                          std::size_t size) {
    unsigned char text[console_chunk + 2];
    int length = 0;
    bool trail_expected = output.lead_held;
    if (output.lead_held) text[length++] = output.held_lead;
    output.lead_held = false;
    for (std::size_t at = 0; at < size; ++at) {
        text[length++] = bytes[at];
        if (trail_expected) {
            trail_expected = false;
        } else if (IsDBCSLeadByteEx(shift_jis, bytes[at])) {
            trail_expected = true;
            continue;
        }
        // `text` holds whole characters here, so a long request is cut between them.
        if (length >= console_chunk) {
            if (!write_console_text(console, text, length)) return 0;
            length = 0;
        }
    }
    if (trail_expected) {
        output.held_lead = text[--length];
        output.lead_held = true;
    }
    return write_console_text(console, text, length) ? size : 0;
}

// The time zone setting, read once: each reading costs a system request.
TIME_ZONE_INFORMATION read_time_zone() {
    TIME_ZONE_INFORMATION zone{};
    if (GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) zone = TIME_ZONE_INFORMATION{};
    return zone;
}
const TIME_ZONE_INFORMATION zone_at_start = read_time_zone();

constexpr std::int64_t ticks_per_second = 10000000;         // FILETIME counts 100 ns
constexpr std::int64_t seconds_from_1601_to_1970 = 11644473600;

volatile LONG interrupt_status = 1;

BOOL WINAPI end_on_interrupt(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        // No flush and no further code of the program, as on POSIX.
        TerminateProcess(GetCurrentProcess(), static_cast<UINT>(interrupt_status));
    }
    return FALSE;  // closing the console or logging off: the default action
}
}  // namespace

long sys_read(int handle, unsigned char* bytes, std::size_t size) {
    DWORD request = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD delivered = 0;
    if (ReadFile(handle_of(handle), bytes, request, &delivered, nullptr)) return static_cast<long>(delivered);
    DWORD error = GetLastError();
    return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? 0 : -1;
}

void sys_start_output() {
    for (int handle = 1; handle <= 2; ++handle) output_of(handle);
}

// A lead byte whose trail never came goes out as it is.
bool sys_finish_output() {
    bool written = true;
    for (int handle = 1; handle <= 2; ++handle) {
        output_handle& output = outputs[handle];
        if (!output.lead_held) continue;
        output.lead_held = false;
        if (write_raw(handle_of(handle), &output.held_lead, 1) != 1) written = false;
    }
    return written;
}

std::size_t sys_write(int handle, const unsigned char* bytes, std::size_t size) {
    if (handle < 1 || handle > 2) return 0;
    HANDLE target = handle_of(handle);
    output_handle& output = output_of(handle);
    return output.console ? write_console(target, output, bytes, size) : write_raw(target, bytes, size);
}

bool sys_is_character_device(int handle) { return GetFileType(handle_of(handle)) == FILE_TYPE_CHAR; }

void sys_move_back(int handle, std::size_t count) {
    HANDLE source = handle_of(handle);
    // Pipes and the console have no position to move.
    if (count == 0 || GetFileType(source) != FILE_TYPE_DISK) return;
    LARGE_INTEGER distance;
    distance.QuadPart = -static_cast<LONGLONG>(count);
    SetFilePointerEx(source, distance, nullptr, FILE_CURRENT);
}

unsigned char* sys_allocate(std::size_t size) {
    return static_cast<unsigned char*>(HeapAlloc(GetProcessHeap(), 0, size));
}

void sys_release(unsigned char* bytes) {
    if (bytes != nullptr) HeapFree(GetProcessHeap(), 0, bytes);
}

std::int64_t sys_clock_seconds() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    std::int64_t ticks = static_cast<std::int64_t>((static_cast<std::uint64_t>(now.dwHighDateTime) << 32) |
                                                   now.dwLowDateTime);
    return ticks / ticks_per_second - seconds_from_1601_to_1970;
}

calendar_fields sys_local_time(std::int64_t seconds) {
    // FILETIME starts in 1601; FileTimeToSystemTime takes ticks below 2^63.
    constexpr std::int64_t first = -seconds_from_1601_to_1970;
    constexpr std::int64_t last = INT64_MAX / ticks_per_second - seconds_from_1601_to_1970;
    if (seconds < first) seconds = first;
    if (seconds > last) seconds = last;
    std::uint64_t ticks = static_cast<std::uint64_t>(seconds + seconds_from_1601_to_1970) * ticks_per_second;
    FILETIME reading;
    reading.dwLowDateTime = static_cast<DWORD>(ticks);
    reading.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    SYSTEMTIME utc{}, local{};
    FileTimeToSystemTime(&reading, &utc);
    if (!SystemTimeToTzSpecificLocalTime(&zone_at_start, &utc, &local)) local = utc;
    return calendar_fields{local.wYear,   local.wMonth - 1, local.wDay,      local.wHour,
                           local.wMinute, local.wSecond,    local.wDayOfWeek};
}

void sys_exit_on_interrupt(int status) {
    interrupt_status = status;
    SetConsoleCtrlHandler(end_on_interrupt, TRUE);
}

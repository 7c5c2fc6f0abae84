// The system layer in a web page: the program runs in a Web Worker, and its
// handles, clock and interrupt are JavaScript imports served by the worker
// script (web/classno_worker.js). The terminal is the page around it.
#include "platform/system.h"

#include <cstdlib>
#include <emscripten.h>

// Resolves with up to `size` bytes of typed input, or 0 once the input has
// ended. The only asynchronous import: ASYNCIFY unwinds and rewinds the calls
// that lead here, and nothing else is instrumented. Every read goes through
// it, even when its line is already there: the rewind enters the program's
// functions anew, which is when V8 puts its optimized code in place of the
// baseline code (a function entered once would keep the slow code; a table
// of 3,000 D took 1.5 times as long with a synchronous path for that case).
EM_JS(int, web_read_input, (unsigned char* bytes, int size), {
    return Asyncify.handleAsync(async function() {
        const chunk = await classnoTakeInput(size);
        HEAPU8.set(chunk, bytes);
        return chunk.length;
    });
});

// The worker copies the bytes into the batch it posts to the page
// (web/classno_worker.js); the program's buffer is reused at once.
EM_JS(int, web_post_output, (int handle, const unsigned char* bytes, int size), {
    classnoWrite(handle, HEAPU8, bytes, size);
    return size;
});

// The browser's clock, as a double: whole seconds since 1970 are exact in a
// double far beyond 2038, unlike the 32-bit time() of this runtime.
EM_JS(double, web_clock_seconds, (), {
    return Math.floor(Date.now() / 1000);
});

// The browser's local calendar fields for a reading, in its own time zone.
EM_JS(void, web_local_time, (double seconds, int* fields), {
    const date = new Date(seconds * 1000);
    const values = [date.getFullYear(), date.getMonth(), date.getDate(), date.getHours(),
                    date.getMinutes(), date.getSeconds(), date.getDay()];
    HEAP32.set(values, fields >> 2);
});

// Whether standard output is the page's terminal: the table of results gives
// its programs standard output as a file, as `classno > file` would have it.
EM_JS(int, web_output_is_terminal, (), {
    return classnoOutputIsTerminal ? 1 : 0;
});

// The page ends the worker on Ctrl-C; it needs the status to report.
EM_JS(void, web_record_interrupt_status, (int status), {
    self.postMessage({kind: 'interrupt-status', status: status});
});

long sys_read(int handle, unsigned char* bytes, std::size_t size) {
    if (handle != 0) return -1;
    return web_read_input(bytes, static_cast<int>(size));
}

// The page decodes code page 932 itself (TextDecoder('shift_jis'), which
// joins a lead byte with a trail that comes in a later message), so the
// bytes go out as they are and nothing is held back.
void sys_start_output() {}
bool sys_finish_output() { return true; }

std::size_t sys_write(int handle, const unsigned char* bytes, std::size_t size) {
    if (handle != 1 && handle != 2) return 0;
    return static_cast<std::size_t>(web_post_output(handle, bytes, static_cast<int>(size)));
}

// The three handles are the page's terminal: output goes out unbuffered, as
// on a console, so the prompt and the first stamp show while the program
// waits. Standard output is a file where the page says so: written in the
// streams' blocks (sys_stream_block).
bool sys_is_character_device(int handle) {
    if (handle == 1) return web_output_is_terminal() != 0;
    return handle == 0 || handle == 2;
}

// A terminal has no position.
void sys_move_back(int, std::size_t) {}

unsigned char* sys_allocate(std::size_t size) {
    return static_cast<unsigned char*>(std::malloc(size));
}

void sys_release(unsigned char* bytes) { std::free(bytes); }

std::int64_t sys_clock_seconds() { return static_cast<std::int64_t>(web_clock_seconds()); }

calendar_fields sys_local_time(std::int64_t seconds) {
    int fields[7] = {};
    web_local_time(static_cast<double>(seconds), fields);
    return calendar_fields{fields[0], fields[1], fields[2], fields[3],
                           fields[4], fields[5], fields[6]};
}

// The worker cannot be interrupted from inside: the page terminates it, so
// no further code of the program runs and nothing more is posted.
void sys_exit_on_interrupt(int status) { web_record_interrupt_status(status); }

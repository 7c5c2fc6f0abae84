// Preloaded into the program by the heap-refused test (glibc only): malloc,
// calloc and realloc grant the first CLASSNO_HEAP_GRANTED requests and
// refuse every later one, as a machine out of memory would. At the end the
// number of requests is written to the file CLASSNO_HEAP_REPORT, if set.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
}

namespace {
long granted = -1;  // read at the first request: getenv takes no memory
long requests = 0;

bool grants_request() {
    if (granted < 0) {
        const char* text = std::getenv("CLASSNO_HEAP_GRANTED");
        granted = text != nullptr ? std::atol(text) : LONG_MAX;
    }
    if (requests++ < granted) return true;
    errno = ENOMEM;
    return false;
}

__attribute__((destructor)) void report_requests() {
    const char* path = std::getenv("CLASSNO_HEAP_REPORT");
    if (path == nullptr) return;
    char digits[24];
    int length = 0;
    long value = requests;
    do {
        digits[length++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    char text[24];
    for (int i = 0; i < length; ++i) text[i] = digits[length - 1 - i];
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return;
    (void)!write(fd, text, static_cast<std::size_t>(length));
    close(fd);
}
}  // namespace

extern "C" void* malloc(std::size_t size) { return grants_request() ? __libc_malloc(size) : nullptr; }

extern "C" void* calloc(std::size_t count, std::size_t size) {
    return grants_request() ? __libc_calloc(count, size) : nullptr;
}

extern "C" void* realloc(void* memory, std::size_t size) {
    return grants_request() ? __libc_realloc(memory, size) : nullptr;
}

// Preloaded into the program by the start-up interrupt test (glibc only):
// the program's own setlocale(category, "") raises SIGINT first, as a user's
// Ctrl-C that comes while the locale is set up in the first milliseconds.
#include <dlfcn.h>

#include <csignal>

extern "C" char* setlocale(int category, const char* locale) {
    using setlocale_function = char* (*)(int, const char*);
    static setlocale_function real = reinterpret_cast<setlocale_function>(dlsym(RTLD_NEXT, "setlocale"));
    if (locale != nullptr && locale[0] == '\0') std::raise(SIGINT);
    return real(category, locale);
}

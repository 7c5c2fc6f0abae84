#include "tests/e2e/e2e_helpers.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

temporary_file::temporary_file(const std::string& contents) {
    char name[] = "/tmp/classno-test-XXXXXX";
    int fd = mkstemp(name);
    path = name;
    if (fd >= 0) {
        (void)!write(fd, contents.data(), contents.size());
        close(fd);
    }
}

temporary_file::~temporary_file() { unlink(path.c_str()); }

std::string temporary_file::contents() const {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream all;
    all << file.rdbuf();
    return all.str();
}

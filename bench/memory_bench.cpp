// Peak resident size of the program over many cycles: N numbers piped in
// (1..N, or N random D over the whole 32-bit range), the output drained, the
// child's ru_maxrss read at its end. Memory must not grow with the number of
// cycles.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>

namespace {
// Runs the program on `count` numbers followed by 0, the numbers 1..count or
// random D from 1 to 2^31 - 1; returns the peak resident size in KiB, or -1.
long peak_resident_kib(long count, bool random_values) {
    std::mt19937 generator(2026);
    std::uniform_int_distribution<std::int32_t> pick(1, INT32_MAX);
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(to_child[0], 0);
        dup2(from_child[1], 1);
        for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) close(fd);
        execl(CLASSNO_BINARY, CLASSNO_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    fcntl(to_child[1], F_SETFL, O_NONBLOCK);

    std::string pending;
    long next = 1;
    int writer = to_child[1];
    char sink[65536];
    for (;;) {
        if (writer >= 0 && pending.size() < 4096) {
            while (pending.size() < 65536 && next <= count) {
                pending += std::to_string(random_values ? pick(generator) : next) + "\n";
                ++next;
            }
            if (next > count && next != count + 2) {
                pending += "0\n";
                next = count + 2;
            }
        }
        pollfd watched[2] = {{from_child[0], POLLIN, 0}, {writer, POLLOUT, 0}};
        poll(watched, writer >= 0 ? 2 : 1, 1000);
        if (watched[0].revents != 0) {
            if (read(from_child[0], sink, sizeof sink) <= 0) break;
        }
        if (writer >= 0 && watched[1].revents != 0) {
            ssize_t n = write(writer, pending.data(), pending.size());
            if (n > 0) pending.erase(0, static_cast<std::size_t>(n));
            if (n < 0 || (pending.empty() && next == count + 2)) {
                close(writer);
                writer = -1;
            }
        }
    }
    close(from_child[0]);
    if (writer >= 0) close(writer);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}

void peak_memory(benchmark::State& state) {
    long kib = -1;
    for (auto _ : state) kib = peak_resident_kib(state.range(0), state.range(1) != 0);
    if (kib < 0) state.SkipWithError("the program did not end normally");
    state.counters["peak_rss_KiB"] = static_cast<double>(kib);
}

// Second argument 0: the numbers 1..N; 1: N random D.
BENCHMARK(peak_memory)
    ->Args({1000, 0})
    ->Args({1000000, 0})
    ->Args({200000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

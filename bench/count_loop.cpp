// The count alone, over 10,000 D just below 2^31, timed with the steady
// clock: the same loop built natively and for WebAssembly (`make bench-web`),
// so that the web page's count can be set against the console program's.
// It runs twice: as the program counts (the vector path where the processor
// has one) and on the portable path, the one WebAssembly takes. The sums of the
// counts show that the builds and the paths count alike.
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "calc/count/count.h"
#include "calc/count/prime_pass/prime_pass_choice.h"

namespace {
void time_counts(const char* path) {
    constexpr std::int32_t d_count = 10000;
    std::int64_t count_sum = 0;  // at most 10,000 counts below 2^17 each
    auto start = std::chrono::steady_clock::now();
    for (std::int32_t i = 0; i < d_count; i++) count_sum += count_reduced_forms(2147483647 - 3 * i);
    std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%-14s %d counts, sum %lld, %.3f ms, %.4f ms a count\n", path, static_cast<int>(d_count),
                static_cast<long long>(count_sum), elapsed.count(), elapsed.count() / d_count);
}
}  // namespace

int main() {
    time_counts("as it counts:");
    force_portable_prime_pass(true);
    time_counts("portable path:");
    return 0;
}

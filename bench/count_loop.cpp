// The count alone, over 10,000 D just below 2^31, timed with the steady
// clock: the same loop built natively and for WebAssembly (`make bench-web`,
// both web modules), so that the web page's count can be set against the
// console program's. It runs as the program counts, then on every path of
// the prime pass the build and processor have. The sums of the counts show
// that the builds and the paths count alike.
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
    std::printf("%-28s %d counts, sum %lld, %.3f ms, %.4f ms a count\n", path, static_cast<int>(d_count),
                static_cast<long long>(count_sum), elapsed.count(), elapsed.count() / d_count);
}
}  // namespace

int main() {
    time_counts("as it counts:");
    for (prime_pass_path path : every_prime_pass_path) {
        if (!force_prime_pass_path(path)) continue;
        char label[64];
        std::snprintf(label, sizeof label, "%s:", prime_pass_path_name(path));
        time_counts(label);
    }
    unforce_prime_pass_path();
    return 0;
}

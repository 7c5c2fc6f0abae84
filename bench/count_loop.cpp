// The count alone, over 10,000 D just below 2^31, timed with the steady
// clock: the same loop built natively and for WebAssembly (`make bench-web`),
// so that the web page's count can be set against the console program's.
// The sum of the counts shows that both builds count alike.
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "calc/count/count.h"

int main() {
    constexpr std::int32_t d_count = 10000;
    std::int64_t count_sum = 0;  // at most 10,000 counts below 2^17 each
    auto start = std::chrono::steady_clock::now();
    for (std::int32_t i = 0; i < d_count; i++) count_sum += count_reduced_forms(2147483647 - 3 * i);
    std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%d counts, sum %lld, %.3f ms, %.4f ms a count\n", static_cast<int>(d_count),
                static_cast<long long>(count_sum), elapsed.count(), elapsed.count() / d_count);
    return 0;
}

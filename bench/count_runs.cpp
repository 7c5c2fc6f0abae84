// Counts one after another and nothing else, for counting the instructions
// they take under QEMU (bench/qemu_instructions.sh, `make bench-arm64`),
// where time means nothing:
//   count_runs PATH METHOD FIRST_D STEP COUNT
// COUNT counts of FIRST_D, FIRST_D - STEP, ... on the prime pass's path
// numbered PATH in every_prime_pass_path (0 the widest), by METHOD: count
// (as the dialogue counts), walk or trial_division. Prints the path's
// name and the sum of the counts, which shows that the paths agree.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "calc/count/count.h"
#include "calc/count/prime_pass/prime_pass_choice.h"

namespace {
std::int32_t count_by(const char* method, std::int32_t D) {
    if (std::strcmp(method, "walk") == 0) return count_reduced_forms_by_walk(D);
    if (std::strcmp(method, "trial_division") == 0) return count_reduced_forms_by_trial_division(D);
    return count_reduced_forms(D);
}

bool known_method(const char* method) {
    return std::strcmp(method, "count") == 0 || std::strcmp(method, "walk") == 0 ||
           std::strcmp(method, "trial_division") == 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 || !known_method(argv[2])) {
        std::fprintf(stderr, "usage: count_runs PATH count|walk|trial_division FIRST_D STEP COUNT\n");
        return 2;
    }
    const int path = std::atoi(argv[1]);
    if (path < 0 || path >= static_cast<int>(std::size(every_prime_pass_path)) ||
        !force_prime_pass_path(every_prime_pass_path[path])) {
        std::fprintf(stderr, "no path %s in this build on this processor\n", argv[1]);
        return 1;
    }
    const std::int64_t first = std::atoll(argv[3]), step = std::atoll(argv[4]);
    const int count = std::atoi(argv[5]);
    std::int64_t sum = 0;
    for (int i = 0; i < count; ++i) sum += count_by(argv[2], static_cast<std::int32_t>(first - step * i));
    std::printf("%s: %d counts by %s, sum %lld\n", prime_pass_path_name(every_prime_pass_path[path]), count, argv[2],
                static_cast<long long>(sum));
    return 0;
}

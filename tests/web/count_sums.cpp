// Counts by the walk over the D of the differential tests, on every
// path this module has, one line a path and set: the count of D, the sum of
// the counts and a hash of them in order. tests/web/module_counts_test.mjs
// runs it in both web modules and compares the lines with
// tests/web/count_sums_expected.txt; the native build runs it as a test
// against the same file (given as its argument), so that the file holds the
// native counts, which the differential tests check.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "calc/count/count.h"
#include "calc/count/prime_pass/prime_pass_choice.h"
#include "tests/unit/awkward_shapes.h"

namespace {
char expected[3][128];  // the lines of a path, from the file given
bool checking = false, all_match = true;

void print_sums(int set_number, const char* set, const std::vector<std::int32_t>& values) {
    std::int64_t sum = 0;
    std::uint64_t hash = 14695981039346656037u;  // FNV-1a over the counts in order
    for (std::int32_t D : values) {
        const std::int32_t count = count_reduced_forms_by_walk(D);
        sum += count;
        hash = (hash ^ static_cast<std::uint32_t>(count)) * 1099511628211u;
    }
    char line[128];
    std::snprintf(line, sizeof line, "%s: %zu D, sum %lld, hash %016llx\n", set, values.size(),
                  static_cast<long long>(sum), static_cast<unsigned long long>(hash));
    std::fputs(line, stdout);
    if (checking && std::strcmp(line, expected[set_number]) != 0) {
        std::printf("  differs from the expected: %s", expected[set_number]);
        all_match = false;
    }
}

bool read_expected(const char* path) {
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) return false;
    int count = 0;
    while (count < 3 && std::fgets(expected[count], sizeof expected[count], file) != nullptr) ++count;
    std::fclose(file);
    return count == 3;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        if (!read_expected(argv[1])) {
            std::printf("cannot read three lines from %s\n", argv[1]);
            return 1;
        }
        checking = true;
    }
    std::vector<std::int32_t> small, random;
    for (std::int32_t D = 1; D <= 200000; ++D) small.push_back(D);
    // The generator's raw output is the same in every standard library; the
    // distributions are not, so the D come from it by a remainder.
    std::mt19937 generator(20261221);
    for (int i = 0; i < 20000; ++i) random.push_back(static_cast<std::int32_t>(1 + generator() % INT32_MAX));
    const std::vector<std::int32_t> awkward = awkward_values();
    for (prime_pass_path path : every_prime_pass_path) {
        if (!force_prime_pass_path(path)) continue;
        std::printf("path %s\n", prime_pass_path_name(path));
        print_sums(0, "every D to 200000", small);
        print_sums(1, "awkward shapes", awkward);
        print_sums(2, "20000 random D in [1, 2^31 - 1]", random);
    }
    unforce_prime_pass_path();
    return all_match ? 0 : 1;
}

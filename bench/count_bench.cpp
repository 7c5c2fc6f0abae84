// The count of reduced forms, method by method: trial division, the count
// by roots, the count by the walk (on the path of the prime pass the
// program chooses, and forced onto each other path the machine has), and,
// when libpari is there, PARI/GP's class numbers summed over the square
// divisors g^2 of D with D / g^2 = 0 or 3 (mod 4), which is the same number.
//
// Every iteration counts a batch of distinct D, as a user's table does: at
// a point D, that D and the 15 below it with the same remainder mod 4; or
// 1,000 fixed-seed random D in [1.5 * 10^9, 2^31). The counter
// seconds_per_count is the time of one count; `make bench-plot` draws it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "calc/count/count.h"
#include "calc/count/prime_pass/prime_pass_choice.h"

#ifdef CLASSNO_HAVE_PARI
#include <pari/pari.h>
#endif

namespace {
// A column: a method, and for the count by the walk the path of the prime
// pass it is forced onto. by_walk takes the path the program chooses;
// by_walk_<path> each other path the machine has (prime_pass_paths.h).
enum class method { trial_division, by_roots, by_walk, pari_sum };

struct column {
    method which;
    bool forced;
    prime_pass_path path;
};

std::string column_name(const column& c) {
    switch (c.which) {
        case method::trial_division: return "trial_division";
        case method::by_roots: return "by_roots";
        case method::by_walk: return c.forced ? std::string("by_walk_") + prime_pass_path_name(c.path) : "by_walk";
        case method::pari_sum: return "pari_sum";
    }
    return "";
}

// The points of the growth plot and of the table of ratios.
const std::vector<std::int32_t> point_values = {1000,      10000,      100000,     1000000,   10000000,
                                                100000000, 1000000000, 1610634744, 2147483647};
// Trial division takes about 0.069 * D divisions: above 10^8 a batch takes
// seconds, so it is measured there only at the two points of the table.
constexpr std::int32_t trial_division_plot_limit = 100000000;
constexpr int point_batch_size = 16;

std::vector<std::int32_t> batch_at(std::int32_t D) {
    std::vector<std::int32_t> values;
    for (int i = 0; i < point_batch_size; ++i) values.push_back(D - 4 * i);
    return values;
}

std::vector<std::int32_t> random_batch() {
    std::mt19937 generator(31);
    std::uniform_int_distribution<std::int32_t> pick(1500000000, INT32_MAX);
    std::vector<std::int32_t> values(1000);
    for (std::int32_t& D : values) D = pick(generator);
    return values;
}

#ifdef CLASSNO_HAVE_PARI
// PARI's own factorization gives the square divisors: g runs over the
// divisors of the product of p^(e/2) for each p^e in D.
std::int64_t pari_sum_of(std::int64_t D) {
    if (D % 4 == 1 || D % 4 == 2) D -= 2;  // as the count does
    if (D < 3) return 0;
    pari_sp top = avma;
    GEN factors = factoru(D);
    GEN primes = gel(factors, 1), exponents = gel(factors, 2);
    std::int64_t divisors[128] = {1};  // g <= 46,341: at most 100 of them (45,360)
    int count = 1;
    for (long i = 1; i < lg(primes); ++i) {
        const int before = count;
        std::int64_t power = 1;
        for (long k = 1; k <= exponents[i] / 2; ++k) {
            power *= primes[i];
            for (int j = 0; j < before; ++j) divisors[count++] = divisors[j] * power;
        }
    }
    std::int64_t total = 0;
    for (int j = 0; j < count; ++j) {
        std::int64_t part = D / (divisors[j] * divisors[j]);
        if (part % 4 == 1 || part % 4 == 2) continue;
        total += itos(qfbclassno0(stoi(-part), 0));
    }
    set_avma(top);
    return total;
}
#endif

std::int64_t count_with(method which, std::int32_t D) {
    switch (which) {
        case method::trial_division: return count_reduced_forms_by_trial_division(D);
        case method::by_roots: return count_reduced_forms_by_roots(D);
        case method::by_walk: return count_reduced_forms_by_walk(D);
        case method::pari_sum:
#ifdef CLASSNO_HAVE_PARI
            return pari_sum_of(D);
#else
            return 0;
#endif
    }
    return 0;
}

void count_batch(benchmark::State& state, column c, const std::vector<std::int32_t>& values) {
    const method which = c.which;
    if (c.forced) force_prime_pass_path(c.path);
    for (std::int32_t D : values) {
        if (count_with(which, D) != count_reduced_forms(D)) {
            state.SkipWithError("the count differs from the program's");
            return;
        }
    }
    for (auto _ : state) {
        for (std::int32_t D : values) benchmark::DoNotOptimize(count_with(which, D));
    }
    unforce_prime_pass_path();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
    state.counters["seconds_per_count"] = benchmark::Counter(
        static_cast<double>(values.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    if (which == method::by_walk && !c.forced) {
        state.counters["table_bytes"] = static_cast<double>(count_by_walk_memory_bytes());
    }
}

// The columns: the methods, and the count by the walk on each path the
// machine has besides the chosen one.
std::vector<column> columns() {
    std::vector<column> all = {{method::trial_division, false, {}}, {method::by_roots, false, {}},
                               {method::by_walk, false, {}}};
    for (prime_pass_path path : every_prime_pass_path) {
        if (path != current_prime_pass_path() && prime_pass_path_available(path)) all.push_back({method::by_walk, true, path});
    }
#ifdef CLASSNO_HAVE_PARI
    all.push_back({method::pari_sum, false, {}});
#endif
    return all;
}

void register_all() {
    const std::vector<column> all = columns();
    for (std::int32_t D : point_values) {
        for (const column& c : all) {
            if (c.which == method::trial_division && D > trial_division_plot_limit && D < 1610634744) continue;
            std::string name = "point/" + column_name(c) + "/" + std::to_string(D);
            benchmark::RegisterBenchmark(name.c_str(), [c, D](benchmark::State& state) {
                count_batch(state, c, batch_at(D));
            })->Unit(benchmark::kMicrosecond);
        }
    }
    for (const column& c : all) {
        if (c.which == method::trial_division) continue;  // about 5 minutes a batch
        std::string name = "random_1000/" + column_name(c);
        benchmark::RegisterBenchmark(name.c_str(), [c](benchmark::State& state) {
            count_batch(state, c, random_batch());
        })->Unit(benchmark::kMillisecond);
    }
}
}  // namespace

int main(int argc, char** argv) {
#ifdef CLASSNO_HAVE_PARI
    pari_init(64000000, 500000);
#endif
    register_all();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

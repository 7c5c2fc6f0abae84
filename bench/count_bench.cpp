// The count of reduced forms, method by method: trial division, the root
// count, the count by the prime pass (on its vector path where the
// processor has one, and forced onto each other path), and, when libpari is
// there, PARI/GP's class numbers summed over the square divisors g^2 of D
// with D / g^2 = 0 or 3 (mod 4), which is the same number.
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
// by_prime_pass takes the path the program chooses; the others force one:
// AVX2 (measured where AVX-512 is chosen), the portable path in vectors
// (by_prime_pass_portable) and in words.
enum class method {
    trial_division,
    by_roots,
    by_prime_pass,
    by_prime_pass_avx2,
    by_prime_pass_portable,
    by_prime_pass_words,
    pari_sum
};

const char* method_name(method which) {
    switch (which) {
        case method::trial_division: return "trial_division";
        case method::by_roots: return "by_roots";
        case method::by_prime_pass: return "by_prime_pass";
        case method::by_prime_pass_avx2: return "by_prime_pass_avx2";
        case method::by_prime_pass_portable: return "by_prime_pass_portable";
        case method::by_prime_pass_words: return "by_prime_pass_words";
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
        case method::by_prime_pass:
        case method::by_prime_pass_avx2:
        case method::by_prime_pass_portable:
        case method::by_prime_pass_words: return count_reduced_forms_by_prime_pass(D);
        case method::pari_sum:
#ifdef CLASSNO_HAVE_PARI
            return pari_sum_of(D);
#else
            return 0;
#endif
    }
    return 0;
}

void force_path_of(method which) {
    switch (which) {
        case method::by_prime_pass_avx2: force_prime_pass_path(prime_pass_path::avx2); break;
        case method::by_prime_pass_portable: force_portable_prime_pass(true); break;
        case method::by_prime_pass_words: force_prime_pass_path(prime_pass_path::portable_in_words); break;
        default: unforce_prime_pass_path(); break;
    }
}

void count_batch(benchmark::State& state, method which, const std::vector<std::int32_t>& values) {
    force_path_of(which);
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
    if (which == method::by_prime_pass) {
        state.counters["table_bytes"] = static_cast<double>(count_by_prime_pass_memory_bytes());
    }
}

void register_all() {
    std::vector<method> methods = {method::trial_division, method::by_roots, method::by_prime_pass,
                                   method::by_prime_pass_portable, method::by_prime_pass_words};
    if (current_prime_pass_path() == prime_pass_path::avx512) methods.push_back(method::by_prime_pass_avx2);
#ifdef CLASSNO_HAVE_PARI
    methods.push_back(method::pari_sum);
#endif
    for (std::int32_t D : point_values) {
        for (method which : methods) {
            if (which == method::trial_division && D > trial_division_plot_limit && D < 1610634744) continue;
            std::string name = std::string("point/") + method_name(which) + "/" + std::to_string(D);
            benchmark::RegisterBenchmark(name.c_str(), [which, D](benchmark::State& state) {
                count_batch(state, which, batch_at(D));
            })->Unit(benchmark::kMicrosecond);
        }
    }
    for (method which : methods) {
        if (which == method::trial_division) continue;  // about 5 minutes a batch
        std::string name = std::string("random_1000/") + method_name(which);
        benchmark::RegisterBenchmark(name.c_str(), [which](benchmark::State& state) {
            count_batch(state, which, random_batch());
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

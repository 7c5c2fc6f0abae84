// The count of reduced forms: trial division, the root count, and, when
// libpari is there, PARI/GP's class numbers summed over the square divisors
// g^2 of D with D / g^2 = 0 or 3 (mod 4), which is the same number.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "calc/count/count.h"

#ifdef CLASSNO_HAVE_PARI
#include <pari/pari.h>
#endif

namespace {
const std::vector<std::int64_t> single_values = {1000, 3000, 10000, 100000, 10000000, 1000000000,
                                                 1610634744, 2147483647};

std::vector<std::int32_t> random_values_near_the_top() {
    std::mt19937 generator(31);
    std::uniform_int_distribution<std::int32_t> pick(INT32_MAX - 10000000, INT32_MAX);
    std::vector<std::int32_t> values(1000);
    for (std::int32_t& D : values) D = pick(generator);
    return values;
}

void trial_division(benchmark::State& state) {
    std::int32_t D = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(count_reduced_forms_by_trial_division(D));
}

void by_roots(benchmark::State& state) {
    std::int32_t D = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(count_reduced_forms_by_roots(D));
    state.counters["table_bytes"] = static_cast<double>(count_by_roots_memory_bytes());
}

void by_roots_batch_near_2_31(benchmark::State& state) {
    std::vector<std::int32_t> values = random_values_near_the_top();
    for (auto _ : state) {
        for (std::int32_t D : values) benchmark::DoNotOptimize(count_reduced_forms(D));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

#ifdef CLASSNO_HAVE_PARI
std::int64_t pari_sum(std::int64_t D) {
    pari_sp top = avma;
    std::int64_t total = 0;
    for (std::int64_t g = 1; g * g <= D; ++g) {
        if (D % (g * g) != 0) continue;
        std::int64_t part = D / (g * g);
        if (part % 4 == 1 || part % 4 == 2) continue;
        total += itos(qfbclassno0(stoi(-part), 0));
    }
    set_avma(top);
    return total;
}

void pari(benchmark::State& state) {
    std::int64_t D = state.range(0);
    std::int64_t D_counted = D % 4 == 1 || D % 4 == 2 ? D - 2 : D;
    for (auto _ : state) benchmark::DoNotOptimize(pari_sum(D_counted));
    if (pari_sum(D_counted) != count_reduced_forms(static_cast<std::int32_t>(D))) {
        state.SkipWithError("PARI's sum differs from the count");
    }
}

void pari_batch_near_2_31(benchmark::State& state) {
    std::vector<std::int32_t> values = random_values_near_the_top();
    for (auto _ : state) {
        for (std::int32_t D : values) {
            std::int64_t counted = D % 4 == 1 || D % 4 == 2 ? D - 2 : D;
            benchmark::DoNotOptimize(pari_sum(counted));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
#endif

void register_all() {
    for (std::int64_t D : single_values) {
        benchmark::RegisterBenchmark("trial_division", trial_division)->Arg(D)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("by_roots", by_roots)->Arg(D)->Unit(benchmark::kMicrosecond);
#ifdef CLASSNO_HAVE_PARI
        benchmark::RegisterBenchmark("pari_sum", pari)->Arg(D)->Unit(benchmark::kMicrosecond);
#endif
    }
    benchmark::RegisterBenchmark("by_roots_batch_1000_near_2^31", by_roots_batch_near_2_31)
        ->Unit(benchmark::kMillisecond);
#ifdef CLASSNO_HAVE_PARI
    benchmark::RegisterBenchmark("pari_sum_batch_1000_near_2^31", pari_batch_near_2_31)
        ->Unit(benchmark::kMillisecond);
#endif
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

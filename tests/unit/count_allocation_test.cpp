// No count asks for memory: every global operator new of this binary is
// counted while counts run (the dispatch, the count by roots, the prime pass on
// both of its paths), from the very first, whose tables are made then.
// The C library's malloc is refused outright in the end-to-end test of a
// heap that is refused (tests/e2e).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#ifdef _WIN32
#include <malloc.h>
#endif
#include <new>
#include <random>
#include <vector>

#include "calc/count/count.h"
#include "calc/count/prime_pass/prime_pass_choice.h"
#include "console/text_stream.h"
#include "console/write_formatted.h"
#include "platform/fake_system.h"
#include "tests/unit/awkward_shapes.h"

namespace {
bool counting = false;
std::size_t heap_requests = 0;

void* take_memory(std::size_t size) {
    if (counting) heap_requests++;
    void* memory = std::malloc(size != 0 ? size : 1);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

void* take_aligned_memory(std::size_t size, std::align_val_t alignment) {
    if (counting) heap_requests++;
    std::size_t align = static_cast<std::size_t>(alignment);
#ifdef _WIN32
    void* memory = _aligned_malloc(size != 0 ? size : 1, align);  // no aligned_alloc there
#else
    void* memory = std::aligned_alloc(align, (size + align - 1) / align * align);
#endif
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

void release_aligned_memory(void* memory) {
#ifdef _WIN32
    _aligned_free(memory);
#else
    std::free(memory);
#endif
}
}  // namespace

void* operator new(std::size_t size) { return take_memory(size); }
void* operator new[](std::size_t size) { return take_memory(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) heap_requests++;
    return std::malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) heap_requests++;
    return std::malloc(size != 0 ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t alignment) { return take_aligned_memory(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return take_aligned_memory(size, alignment); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { release_aligned_memory(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { release_aligned_memory(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { release_aligned_memory(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { release_aligned_memory(memory); }

namespace {
struct counted_run {
    std::vector<std::int32_t> D;
    std::vector<std::int32_t> by_roots, by_dispatch, by_portable_pass, by_trial_division;
};

// The awkward shapes, negative D, and 1,000 D near 2^31 from a fixed seed;
// trial division, slow near 2^31, takes the shapes below 10^7 and two large D.
counted_run prepare_run() {
    counted_run run;
    run.D = awkward_values();
    for (std::int32_t D : {0, -1, -4, -1000, INT32_MIN}) run.D.push_back(D);
    std::mt19937 generator(20261220);
    std::uniform_int_distribution<std::int32_t> pick(INT32_MAX - 100000000, INT32_MAX);
    for (int i = 0; i < 1000; ++i) run.D.push_back(pick(generator));
    run.by_roots.resize(run.D.size());
    run.by_dispatch.resize(run.D.size());
    run.by_portable_pass.resize(run.D.size());
    run.by_trial_division.assign(run.D.size(), -1);
    return run;
}

bool takes_trial_division(std::int32_t D) { return D < 10000000 || D == 2147483647 || D == 1610634747; }
}  // namespace

TEST(count_allocation, no_count_asks_for_memory) {
    reset_fake_system();
    set_up_standard_streams();
    write_formatted(standard_error, "");  // nothing taken yet: the buffer comes at the first byte
    counted_run run = prepare_run();
    write_formatted(standard_error, "%s", "warm");  // the error stream's buffer, for the domain reports
    std::size_t buffers_before = static_cast<std::size_t>(fake_system().buffers_held);

    counting = true;
    for (std::size_t i = 0; i < run.D.size(); ++i) {
        run.by_roots[i] = count_reduced_forms_by_roots(run.D[i]);
        run.by_dispatch[i] = count_reduced_forms(run.D[i]);  // the prime pass, by vectors where there are
        force_portable_prime_pass(true);
        run.by_portable_pass[i] = count_reduced_forms_by_walk(run.D[i]);
        force_portable_prime_pass(false);
        if (takes_trial_division(run.D[i])) run.by_trial_division[i] = count_reduced_forms_by_trial_division(run.D[i]);
    }
    counting = false;

    EXPECT_EQ(heap_requests, 0u);
    EXPECT_EQ(static_cast<std::size_t>(fake_system().buffers_held), buffers_before);
    for (std::size_t i = 0; i < run.D.size(); ++i) {
        ASSERT_EQ(run.by_dispatch[i], run.by_roots[i]) << "D = " << run.D[i];
        ASSERT_EQ(run.by_portable_pass[i], run.by_roots[i]) << "D = " << run.D[i];
        if (run.by_trial_division[i] != -1) {
            ASSERT_EQ(run.by_trial_division[i], run.by_roots[i]) << "D = " << run.D[i];
        }
    }
    flush_standard_streams();
}

// The counter itself sees a request, so that zero above means something.
TEST(count_allocation, the_counter_sees_a_heap_request) {
    heap_requests = 0;
    counting = true;
    void* held = ::operator new(16);  // a call, not an expression the compiler may elide
    counting = false;
    ::operator delete(held);
    EXPECT_EQ(heap_requests, 1u);
}

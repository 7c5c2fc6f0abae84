// The paths of the prime pass, each declared once, here: the steps are the
// same on all of them (prime_pass_steps.h); a path gives only the vectors
// and operations of its instruction set, in prime_pass_<name>.cpp, which
// defines prime_pass_<name>. The dispatcher, the
// choice at the first count, the forcing by name, the front's crossover to
// trial division, the tests' list of paths and the benchmarks' columns all
// come from this table.
#pragma once

#include <cstdint>

#include "calc/count/prime_pass/prime_symbols.h"

// What the builds need. The x86 paths are compiled a function at a time
// for their instruction set, the rest of the program keeping the baseline;
// which one runs is asked of the processor at the first count.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define CLASSNO_BUILDS_X86_PATHS 1
// Whether the processor (and its system, which must save the registers)
// runs an x86 instruction set extension, by the compiler's name.
#define CLASSNO_X86_RUNS(extension) (__builtin_cpu_init(), __builtin_cpu_supports(extension))
#else
#define CLASSNO_BUILDS_X86_PATHS 0
#define CLASSNO_X86_RUNS(extension) false
#endif
#if defined(__wasm_simd128__)
#define CLASSNO_BUILDS_WASM_SIMD_PATH 1
#else
#define CLASSNO_BUILDS_WASM_SIMD_PATH 0
#endif
// NEON, which every 64-bit Arm processor has.
#if defined(__aarch64__) && defined(__ARM_NEON)
#define CLASSNO_BUILDS_NEON_PATH 1
#else
#define CLASSNO_BUILDS_NEON_PATH 0
#endif
// GCC's and Clang's vector types, where the target has vectors of 16-bit
// lanes for them (SSE2, NEON, WebAssembly SIMD); without such vectors the
// compilers split them into scalars, and the words are quicker.
#if defined(__GNUC__) && (defined(__SSE2__) || defined(__ARM_NEON) || defined(__wasm_simd128__))
#define CLASSNO_BUILDS_PORTABLE_VECTORS_PATH 1
#else
#define CLASSNO_BUILDS_PORTABLE_VECTORS_PATH 0
#endif

// One line a path, the first the processor runs taken: its name (in code,
// messages, tests and benchmark columns alike, and what forces it), whether
// this build has it, whether this processor runs it, what it needs, and
// the D below which the count takes trial division on it, whose few steps
// beat the set-up of the fast count there (each measured, but the AVX-512
// one, taken from AVX2's, and the NEON one, estimated from instruction
// counts under QEMU until it is measured on an Arm processor, doc/arm64.md;
// in WebAssembly for the SIMD path and the words, which WebAssembly's plain
// module runs; natively the words meet trial division near 13,000).
#define CLASSNO_PRIME_PASS_PATHS(path)                                                                            \
    path(avx512, CLASSNO_BUILDS_X86_PATHS, CLASSNO_X86_RUNS("avx512f") && CLASSNO_X86_RUNS("avx512bw"),          \
         "an x86 processor with AVX-512 F and BW", 3500)                                                            \
    path(avx2, CLASSNO_BUILDS_X86_PATHS, CLASSNO_X86_RUNS("avx2"), "an x86 processor with AVX2", 3500)             \
    path(wasm_simd, CLASSNO_BUILDS_WASM_SIMD_PATH, true, "a WebAssembly build with SIMD", 14000)                   \
    path(neon, CLASSNO_BUILDS_NEON_PATH, true, "a 64-bit Arm processor", 4000)                                     \
    path(portable_vectors, CLASSNO_BUILDS_PORTABLE_VECTORS_PATH, true, "a target with vectors", 3500)              \
    path(portable_words, 1, true, "nothing", 53000)

enum class prime_pass_path {
#define CLASSNO_PATH_ENUMERATOR(name, built, runs, needs, limit) name,
    CLASSNO_PRIME_PASS_PATHS(CLASSNO_PATH_ENUMERATOR)
#undef CLASSNO_PATH_ENUMERATOR
};

struct prime_pass_path_facts {
    prime_pass_path path;
    const char* name;
    bool built;          // this build has the path
    const char* needs;   // for messages
    std::int32_t trial_division_limit;
};

constexpr prime_pass_path_facts prime_pass_paths[] = {
#define CLASSNO_PATH_FACTS(name, built, runs, needs, limit) {prime_pass_path::name, #name, (built) != 0, needs, limit},
    CLASSNO_PRIME_PASS_PATHS(CLASSNO_PATH_FACTS)
#undef CLASSNO_PATH_FACTS
};

constexpr const prime_pass_path_facts& facts_of(prime_pass_path path) {
    return prime_pass_paths[static_cast<int>(path)];
}

// Each path's pass (block_count whole chunks, as lane_blocks_up_to gives
// it), defined where the build has it.
#define CLASSNO_PATH_FUNCTIONS(name, built, runs, needs, limit) \
    void prime_pass_##name(std::uint32_t D, int block_count, prime_symbols& symbols);
CLASSNO_PRIME_PASS_PATHS(CLASSNO_PATH_FUNCTIONS)
#undef CLASSNO_PATH_FUNCTIONS

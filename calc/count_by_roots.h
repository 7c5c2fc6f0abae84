// The count of reduced forms in about sqrt(D) steps, by the first
// coefficient a: the middle coefficients b of the forms (a, b, c) are the
// square roots of -D modulo 4a.
#pragma once

#include <cstddef>
#include <cstdint>

// The number of reduced forms of discriminant -D, for D >= 3 with D = 0 or
// 3 (mod 4), exact for every D below 2^31.
std::int32_t count_forms_of_discriminant(std::uint32_t D);

// The bytes of the tables the count keeps between calls.
std::size_t count_by_roots_memory_bytes();

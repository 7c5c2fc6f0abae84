// The count of reduced forms of discriminant -D: the number the dialogue
// prints as the class number. This is the front: the count the dialogue
// calls, and through the headers below the methods by name, which tests and
// benchmarks call.
#pragma once

#include <cstdint>

#include "calc/count/reference/reference_counts.h"
#include "calc/count/walk/walk_over_a.h"

// The count the dialogue calls: the quickest method for each D.
// calc/count/count_reduced_forms.cpp
std::int32_t count_reduced_forms(std::int32_t D);

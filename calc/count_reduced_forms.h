// The number the dialogue prints as the class number of discriminant -D.
#pragma once

#include <cstdint>

std::int32_t count_reduced_forms(std::int32_t D);

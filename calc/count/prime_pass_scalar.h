// The prime pass in plain C++ over arrays of lanes, for every processor.
#pragma once

#include <cstdint>

#include "calc/count/prime_lanes.h"
#include "calc/count/prime_pass.h"

void prime_pass_scalar(std::uint32_t D, int block_count, prime_symbols& symbols);

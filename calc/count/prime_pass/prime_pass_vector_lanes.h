// The primitives of the prime pass that every path on GCC's and Clang's
// vector types shares: included inside a path's namespace, after its
// `lanes` (a vector type of lane_count 16-bit signed lanes) and before its
// own primitives, the few its instruction set does its own way (the high
// halves of products, absolute values, selects, the any-lane test and the
// store of entries). Masks are lanes of all ones or all zeros.
using unsigned_lanes = std::uint16_t __attribute__((vector_size(2 * shape.lane_count)));
using lane_mask = lanes;

CLASSNO_LANES lanes load(const std::uint16_t* from) {
    lanes value;
    std::memcpy(&value, from, sizeof value);
    return value;
}
CLASSNO_LANES lanes all(std::int16_t value) { return lanes{} + value; }
CLASSNO_LANES lanes add(lanes a, lanes b) { return a + b; }
CLASSNO_LANES lanes sub(lanes a, lanes b) { return a - b; }
CLASSNO_LANES lanes bit_xor(lanes a, lanes b) { return a ^ b; }
// Low halves in unsigned lanes, where they wrap by definition.
CLASSNO_LANES lanes low_product(lanes a, lanes b) {
    return reinterpret_cast<lanes>(reinterpret_cast<unsigned_lanes>(a) * reinterpret_cast<unsigned_lanes>(b));
}
CLASSNO_LANES lanes shift_left(lanes a, int bits) {
    return reinterpret_cast<lanes>(reinterpret_cast<unsigned_lanes>(a) << bits);
}
CLASSNO_LANES lanes sign(lanes a) { return a >> 15; }
CLASSNO_LANES lane_mask negative(lanes a) { return sign(a); }
CLASSNO_LANES lane_mask equal(lanes a, lanes b) { return a == b; }
CLASSNO_LANES lane_mask greater(lanes a, lanes b) { return a > b; }
CLASSNO_LANES lane_mask mask_and(lane_mask a, lane_mask b) { return a & b; }
CLASSNO_LANES lane_mask mask_or(lane_mask a, lane_mask b) { return a | b; }
CLASSNO_LANES lane_mask mask_and_not(lane_mask a, lane_mask b) { return a & ~b; }
// mask ? a : b from b and a ^ b, without a blend.
CLASSNO_LANES lanes pick(lane_mask mask, lanes, lanes b, lanes a_xor_b) { return b ^ (a_xor_b & mask); }
CLASSNO_LANES lanes keep(lane_mask mask, lanes a) { return mask & a; }
CLASSNO_LANES lanes add_where(lane_mask mask, lanes a, lanes b) { return a + (mask & b); }

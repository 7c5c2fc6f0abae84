// The steps of the prime pass, written once for every path: included by
// each path's source inside its own namespace, after the primitives of its
// instruction set. Those give
//   shape                  its lane_vectors (prime_lanes.h); only exponents
//                          fill a lane's lane_bits, whose top bit shift_left
//                          and negative take
//   lanes, lane_mask       a vector of shape.lane_count 16-bit lanes, a mask
//   entry_lane[]           the lane of each entry store_entries writes
//   CLASSNO_PASS_TARGET    the attribute that compiles a step for the path
// and the operations: load, all, add, sub, bit_xor, low_product,
// high_product, high_product_unsigned, shift_left, sign, negative, equal,
// greater, absolute, mask_and, mask_or, mask_and_not, any, select, pick,
// keep, add_where, store_entries (and load_two where a vector holds two
// blocks). Every lane is a residue mod its own prime, in Montgomery form
// with R = 2^16, signed in (-p, p): no product needs a correction.
//
// The pass for one group of blocks: the power phase (x = -D mod p and one
// exponentiation), the Tonelli-Shanks tail of each tail's lanes, then the
// kinds and roots out of Montgomery form into `pending`, which the next
// group's power phase writes to prime order between its products.
constexpr int lane_count = shape.lane_count;
constexpr int lane_bits = shape.lane_bits;
constexpr int blocks_together = shape.blocks_together;
constexpr int power_vectors_a_step = shape.power_vectors_a_step;
static_assert(blocks_together % 4 == 0 || 4 % blocks_together == 0, "groups fit whole chunks");

// The lanes that share one Tonelli-Shanks tail: a block, or a vector where
// a vector holds more than one block.
constexpr int tail_lanes = lane_count > lanes_per_block ? lane_count : lanes_per_block;
constexpr int vectors_a_tail = tail_lanes / lane_count;
constexpr int blocks_a_tail = tail_lanes / lanes_per_block;
constexpr int vectors_a_block = lanes_per_block >= lane_count ? lanes_per_block / lane_count : 1;
static_assert(lane_count <= lanes_per_block ? lanes_per_block % lane_count == 0 : lane_count == 2 * lanes_per_block,
              "whole vectors a block, or two blocks a vector");

// One field of a group's vector v (a template, so that a path defines
// load_two only where a vector holds two blocks, and load only where not).
template <class block>
CLASSNO_PASS_TARGET inline lanes load_field(const block* blocks, const std::uint16_t (block::*field)[lanes_per_block],
                                            int v) {
    if constexpr (lane_count > lanes_per_block) {
        return load_two(blocks[2 * v].*field, blocks[2 * v + 1].*field);
    } else {
        return load((blocks[v / vectors_a_block].*field) + v % vectors_a_block * lane_count);
    }
}

// The largest most_twos of the blocks of the tail that starts at `first`.
inline int most_twos_of_tail(const prime_lane_block* first) {
    int most = 0;
    for (int b = 0; b < blocks_a_tail; ++b) most = first[b].most_twos > most ? first[b].most_twos : most;
    return most;
}

// a * b / 2^16 mod p in (-p, p), for |a| < 2^15 and |b| < p.
CLASSNO_PASS_TARGET inline lanes product(lanes a, lanes b, lanes p, lanes inverse) {
    return sub(high_product(a, b), high_product(low_product(low_product(a, b), inverse), p));
}

// The same for a table constant b in [0, p), b_over_p = b * p^-1 mod 2^16:
// the low half of a * b * p^-1 in one product.
CLASSNO_PASS_TARGET inline lanes product_by_constant(lanes a, lanes b, lanes b_over_p, lanes p) {
    return sub(high_product(a, b), high_product(low_product(a, b_over_p), p));
}

// The representative in [0, p) of a residue in (-p, p).
CLASSNO_PASS_TARGET inline lanes canonical(lanes value, lanes p) { return add_where(negative(value), value, p); }

// a / 2^16 mod p in (-p, p): the product by 1, whose low half is a itself
// and whose high half is a's sign.
CLASSNO_PASS_TARGET inline lanes out_of_montgomery_form(lanes a, lanes p, lanes inverse) {
    return sub(sign(a), high_product(low_product(a, inverse), p));
}

// Whether a residue in (-p, p) is 1 or -1 in Montgomery form: its absolute
// value is then R mod p or p - (R mod p).
CLASSNO_PASS_TARGET inline lane_mask plus_or_minus_one(lanes value, lanes one, lanes p) {
    const lanes size = absolute(value);
    return mask_or(equal(size, one), equal(size, sub(p, one)));
}

// x = -D mod p in [0, p), in Montgomery form. D / 2^16 mod p first, in
// (-p, 2^15): D - m * p with m = D * p^-1 mod 2^16 is a multiple of 2^16
// whose high half is D's less that of m * p, so D's high half needs no
// product; then the product by R^3.
CLASSNO_PASS_TARGET inline lanes minus_D(const prime_lane_block* blocks, int v, std::uint32_t D, lanes p,
                                         lanes inverse) {
    const lanes D_high = all(static_cast<std::int16_t>(D >> 16));
    const lanes D_low = all(static_cast<std::int16_t>(D & 0xFFFFu));
    const lanes reduced = sub(D_high, high_product_unsigned(low_product(D_low, inverse), p));
    const lanes d = product_by_constant(reduced, load_field(blocks, &prime_lane_block::r_cubed, v),
                                        load_field(blocks, &prime_lane_block::r_cubed_over_p, v), p);
    return canonical(sub(all(0), d), p);
}

// A group's lanes while their kinds and roots are worked out.
template <int vectors>
struct lane_group {
    static constexpr int tails = vectors / vectors_a_tail;
    lanes p[vectors], inverse[vectors], one[vectors], x[vectors], y[vectors];
    int most_twos[tails];  // of each tail
};

// The kinds and roots of the last group, in the order of entry_lane, until
// they are written to prime order: one tail at a time between the next
// group's products, so that the scalar stores and the vector products
// overlap instead of each waiting on the other. Each entry holds a kind in
// its low half and the root in its high half: one load for the two stores.
struct pending_lanes {
    static constexpr int most_tails = blocks_together * lanes_per_block / tail_lanes;
    alignas(64) std::uint32_t kind_and_root[most_tails > 0 ? most_tails : 1][tail_lanes];
    const prime_lane_block* first_block[most_tails > 0 ? most_tails : 1];
    int next, count;
};

// Where each lane of a tail stands among the tail's entries.
struct entry_positions {
    int of_lane[tail_lanes];
};
constexpr entry_positions positions_of_lanes() {
    entry_positions positions{};
    for (int e = 0; e < tail_lanes; ++e) positions.of_lane[e / lane_count * lane_count + entry_lane[e % lane_count]] = e;
    return positions;
}
constexpr entry_positions entry_of = positions_of_lanes();

// Block by block, lane by lane, so that every place is a constant.
inline void write_pending_tail(pending_lanes& pending, prime_symbols& symbols) {
    const int t = pending.next++;
    const std::uint32_t* const entries = pending.kind_and_root[t];
    for (int b = 0; b < blocks_a_tail; ++b) {
        const std::uint16_t* const index = pending.first_block[t][b].index;
        for (int l = 0; l < lanes_per_block; ++l) {
            // The entry whole, one store a prime (prime_symbols.h).
            symbols.kind_and_root[index[l]] = entries[entry_of.of_lane[b * lanes_per_block + l]];
        }
    }
}

// The exponent of vector v, its first pair of bits in the lane's top two
// bits: (q - 1)
// / 2, or (q + 1) / 2 where every p of its tail is 3 mod 4 (y is then the
// root itself, and its square x or -x the symbol).
CLASSNO_PASS_TARGET inline lanes exponent_of(const prime_lane_block* blocks, int v, bool root_by_power, int shift) {
    return shift_left(load_field(blocks, root_by_power ? &prime_lane_block::root_exponent : &prime_lane_block::exponent, v),
                      shift);
}

// The pairs of bits of the group's longest exponent.
template <int vectors>
int exponent_pairs(const prime_lane_block* blocks, const lane_group<vectors>& g) {
    int bits = 0;
    for (int t = 0; t < g.tails; ++t) {
        const prime_lane_block* const first = blocks + t * blocks_a_tail;
        const bool root_by_power = g.most_twos[t] == 1;
        for (int b = 0; b < blocks_a_tail; ++b) {
            const int block_bits = root_by_power ? first[b].root_exponent_bits : first[b].exponent_bits;
            bits = block_bits > bits ? block_bits : bits;
        }
    }
    return (bits + 1) / 2;
}

// The factors of one vector's power, with the differences the picks take
// (a path that blends leaves the differences unused), and its exponent.
struct power_factors {
    lanes exponent, x_squared, x_cubed, x_from_one, one_squared, high_difference;
};

// Vector v's constants, x and its factors.
template <int vectors>
CLASSNO_PASS_TARGET inline void start_power(const prime_lane_block* blocks, int v, std::uint32_t D, int pairs,
                                            lane_group<vectors>& g, power_factors& f) {
    g.p[v] = load_field(blocks, &prime_lane_block::prime, v);
    g.inverse[v] = load_field(blocks, &prime_lane_block::inverse, v);
    g.one[v] = load_field(blocks, &prime_lane_block::one, v);
    f.exponent = exponent_of(blocks, v, g.most_twos[v / vectors_a_tail] == 1, pairs == 0 ? 0 : lane_bits - 2 * pairs);
    const lanes x = g.x[v] = minus_D(blocks, v, D, g.p[v], g.inverse[v]);
    f.x_squared = product(x, x, g.p[v], g.inverse[v]);
    f.x_cubed = product(f.x_squared, x, g.p[v], g.inverse[v]);
    f.x_from_one = bit_xor(x, g.one[v]);
    f.one_squared = bit_xor(g.one[v], f.x_squared);
    f.high_difference = bit_xor(f.x_from_one, bit_xor(f.x_squared, f.x_cubed));
}

// 1, x, x^2 or x^3 by the exponent's top two bits, whose signs tell them;
// then the next pair moves up.
CLASSNO_PASS_TARGET inline lanes next_factor(lanes one, lanes x, power_factors& f) {
    const lane_mask high = negative(f.exponent), low = negative(shift_left(f.exponent, 1));
    f.exponent = shift_left(f.exponent, 2);
    // 1 or x; x^2 or x^3; and the difference of the two.
    const lanes one_or_x = pick(low, x, one, f.x_from_one);
    const lanes squared_or_cubed = pick(low, f.x_cubed, f.x_squared, bit_xor(f.x_cubed, f.x_squared));
    const lanes difference = pick(low, bit_xor(x, f.x_cubed), f.one_squared, f.high_difference);
    return pick(high, squared_or_cubed, one_or_x, difference);
}

// The power phase: y = x^e left to right two bits at a time, two squarings
// and one product by 1, x, x^2 or x^3 for each pair, picked by the masks
// of the pair's bits from differences kept from the start (pick). The
// first pair's factor is y itself. Between its products the last group's
// kinds and roots go to prime order.
template <int vectors>
CLASSNO_PASS_TARGET void power_phase(const prime_lane_block* blocks, std::uint32_t D, lane_group<vectors>& g,
                                     pending_lanes& pending, prime_symbols& symbols) {
    for (int t = 0; t < g.tails; ++t) g.most_twos[t] = most_twos_of_tail(blocks + t * blocks_a_tail);
    const int pairs = exponent_pairs(blocks, g);
    constexpr int step = power_vectors_a_step < vectors ? power_vectors_a_step : vectors;
    for (int first = 0; first < vectors; first += step) {
        // The step's values kept in locals, not in the group, which the
        // compilers would store to memory at every product.
        power_factors f[step];
        lanes p[step], inverse[step], one[step], x[step], y[step];
#pragma GCC unroll 8
        for (int s = 0; s < step; ++s) {
            start_power(blocks, first + s, D, pairs, g, f[s]);
            p[s] = g.p[first + s], inverse[s] = g.inverse[first + s], one[s] = g.one[first + s], x[s] = g.x[first + s];
            y[s] = pairs == 0 ? one[s] : next_factor(one[s], x[s], f[s]);
        }
        for (int pair = 1; pair < pairs; ++pair) {
#pragma GCC unroll 8
            for (int s = 0; s < step; ++s) {
                const lanes factor = next_factor(one[s], x[s], f[s]);
                const lanes square = product(y[s], y[s], p[s], inverse[s]);
                y[s] = product(product(square, square, p[s], inverse[s]), factor, p[s], inverse[s]);
            }
            if (pending.next < pending.count) write_pending_tail(pending, symbols);
        }
        for (int s = 0; s < step; ++s) g.y[first + s] = y[s];
    }
    while (pending.next < pending.count) write_pending_tail(pending, symbols);
}

// The lanes of one tail as the Tonelli-Shanks rounds change them.
struct tail_lanes_of {
    lanes p[vectors_a_tail], inverse[vectors_a_tail], one[vectors_a_tail], twos[vectors_a_tail];
    lanes generator[vectors_a_tail], root[vectors_a_tail], t[vectors_a_tail], c[vectors_a_tail];
    lane_mask split[vectors_a_tail];
};

// t^(2^squarings) for each vector of the tail.
CLASSNO_PASS_TARGET inline void square_repeatedly(const tail_lanes_of& tail, int squarings, lanes test[]) {
    for (int v = 0; v < vectors_a_tail; ++v) test[v] = tail.t[v];
    for (int j = 0; j < squarings; ++j) {
        for (int v = 0; v < vectors_a_tail; ++v) test[v] = product(test[v], test[v], tail.p[v], tail.inverse[v]);
    }
}

// Round k < most_twos: the symbols of the lanes with twos = k, and a step
// root *= c, t *= c^2 where the lane's twos is larger and t's order still
// 2^k. t^(2^(k - 1)) is then 1 or -1 (for a square -D; otherwise the lane's
// root is not read), so t^(2^(k - 2)) being 1 or -1 tells the same, one
// squaring sooner; at k = 1 the test is t itself, which must be 1.
CLASSNO_PASS_TARGET inline void tonelli_shanks_round(tail_lanes_of& tail, int k) {
    lanes test[vectors_a_tail];
    square_repeatedly(tail, k - 2 > 0 ? k - 2 : 0, test);
    const lanes round = all(static_cast<std::int16_t>(k));
    for (int v = 0; v < vectors_a_tail; ++v) {
        const lanes p = tail.p[v], inverse = tail.inverse[v];
        const lane_mask no_step =
            k == 1 ? equal(canonical(test[v], p), tail.one[v]) : plus_or_minus_one(test[v], tail.one[v], p);
        tail.split[v] = mask_or(tail.split[v], mask_and(no_step, equal(tail.twos[v], round)));
        const lane_mask before_symbol = greater(tail.twos[v], round);  // k < twos
        const lane_mask step = mask_and_not(before_symbol, no_step);
        tail.root[v] = select(step, product(tail.root[v], tail.c[v], p, inverse), tail.root[v]);
        if (k == 1) continue;  // t and c are no longer needed
        const lanes c_squared = product(tail.c[v], tail.c[v], p, inverse);
        tail.t[v] = select(step, product(tail.t[v], c_squared, p, inverse), tail.t[v]);
        tail.c[v] = select(before_symbol, c_squared, tail.generator[v]);
    }
}

// From x and y: root = x^((q + 1) / 2) and t = x^q, root^2 = x * t, then
// the rounds k = most_twos .. 1. The first round steps no lane, so c starts
// from the generator.
CLASSNO_PASS_TARGET inline void tonelli_shanks_tail(const prime_lane_block* first, const lanes x[], const lanes y[],
                                                    int most_twos, tail_lanes_of& tail) {
    for (int v = 0; v < vectors_a_tail; ++v) {
        tail.twos[v] = load_field(first, &prime_lane_block::twos, v);
        tail.generator[v] = tail.c[v] = load_field(first, &prime_lane_block::generator, v);
        tail.root[v] = product(y[v], x[v], tail.p[v], tail.inverse[v]);
        tail.t[v] = product(y[v], tail.root[v], tail.p[v], tail.inverse[v]);
    }
    lanes test[vectors_a_tail];
    square_repeatedly(tail, most_twos - 2, test);
    const lanes round = all(static_cast<std::int16_t>(most_twos));
    for (int v = 0; v < vectors_a_tail; ++v) {
        tail.split[v] = mask_and(plus_or_minus_one(test[v], tail.one[v], tail.p[v]), equal(tail.twos[v], round));
    }
    for (int k = most_twos - 1; k >= 1; --k) tonelli_shanks_round(tail, k);
}

// The kinds and the roots (out of Montgomery form) of a tail into its
// pending entries; the ramified lanes noted. No ramified lane is split.
CLASSNO_PASS_TARGET inline void store_tail(const prime_lane_block* first, const lanes x[], const tail_lanes_of& tail,
                                           std::uint32_t* entries, prime_symbols& symbols) {
    static_assert(kind_inert == 0, "the kind where neither mask is set");
    bool any_ramified = false;
    for (int v = 0; v < vectors_a_tail; ++v) {
        const lane_mask ramified = equal(x[v], all(0));
        any_ramified |= any(ramified);
        const lanes kind = add(keep(ramified, all(kind_ramified)), keep(tail.split[v], all(kind_split)));
        const lanes root = canonical(out_of_montgomery_form(tail.root[v], tail.p[v], tail.inverse[v]), tail.p[v]);
        store_entries(entries + v * lane_count, kind, root);
    }
    if (!any_ramified) return;
    for (int lane = 0; lane < tail_lanes; ++lane) {
        if (static_cast<std::uint16_t>(entries[entry_of.of_lane[lane]]) != kind_ramified) continue;
        note_ramified(symbols, first[lane / lanes_per_block].index[lane % lanes_per_block]);
    }
}

// The tail of the lanes from `first`, into the entries of pending tail `t`.
CLASSNO_PASS_TARGET inline void finish_tail(const prime_lane_block* first, int most_twos, const lanes p[],
                                            const lanes inverse[], const lanes one[], const lanes x[], const lanes y[],
                                            pending_lanes& pending, int t, prime_symbols& symbols) {
    tail_lanes_of tail;
    for (int v = 0; v < vectors_a_tail; ++v) {
        tail.p[v] = p[v];
        tail.inverse[v] = inverse[v];
        tail.one[v] = one[v];
    }
    if (most_twos == 1) {
        // y is the root; its square is x where -D is a square, else -x
        // (and 0 where x is).
        for (int v = 0; v < vectors_a_tail; ++v) {
            tail.root[v] = y[v];
            const lanes square = canonical(product(y[v], y[v], p[v], inverse[v]), p[v]);
            tail.split[v] = mask_and_not(equal(square, x[v]), equal(x[v], all(0)));
        }
    } else {
        // Where x = 0, t = 0 is neither 1 nor -1: no ramified lane is split.
        tonelli_shanks_tail(first, x, y, most_twos, tail);
    }
    pending.first_block[t] = first;
    store_tail(first, x, tail, pending.kind_and_root[t], symbols);
}

template <int vectors>
CLASSNO_PASS_TARGET inline void pass_group(const prime_lane_block* blocks, std::uint32_t D, pending_lanes& pending,
                                           prime_symbols& symbols) {
    lane_group<vectors> g;
    power_phase<vectors>(blocks, D, g, pending, symbols);
    for (int t = 0; t < g.tails; ++t) {
        const int v = t * vectors_a_tail;
        finish_tail(blocks + t * blocks_a_tail, g.most_twos[t], g.p + v, g.inverse + v, g.one + v, g.x + v, g.y + v,
                    pending, t, symbols);
    }
    pending.next = 0;
    pending.count = g.tails;
}

// The pass over block_count blocks (whole chunks): groups of
// blocks_together where the blocks allow, else of 4.
CLASSNO_PASS_TARGET void pass_over_blocks(std::uint32_t D, int block_count, prime_symbols& symbols) {
    constexpr int full_group = blocks_together * lanes_per_block / lane_count;
    constexpr int small_blocks = lanes_per_block_group / lanes_per_block;
    const prime_lane_table& table = prime_lanes();
    symbols.ramified_count = 0;
    pending_lanes pending;
    pending.next = pending.count = 0;
    int b = 0;
    for (; b + blocks_together <= block_count; b += blocks_together) pass_group<full_group>(&table.blocks[b], D, pending, symbols);
    if constexpr (blocks_together > small_blocks) {
        for (; b < block_count; b += small_blocks) {
            pass_group<small_blocks * lanes_per_block / lane_count>(&table.blocks[b], D, pending, symbols);
        }
    }
    while (pending.next < pending.count) write_pending_tail(pending, symbols);
}

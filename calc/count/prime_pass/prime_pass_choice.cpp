/*
 * Tests once which paths can run, keeps the results in one static, and answers later queries from
 * it. Forcing a path changes only in_use, so best remains to go back to.
 */
#include "calc/count/prime_pass/prime_pass_choice.h"

namespace {
bool runs_here(prime_pass_path path) {
    switch (path) {
// With built false, && stops before runs is evaluated.
#define CLASSNO_PATH_RUNS(name, built, runs, needs, limit) \
    case prime_pass_path::name: return (built) && (runs);
        CLASSNO_PRIME_PASS_PATHS(CLASSNO_PATH_RUNS)
#undef CLASSNO_PATH_RUNS
    }
    return false;
}

// The first path of the table this build has and this processor runs; the
// last, on words, runs everywhere.
prime_pass_path best_path() {
    // Table order is the preference: the first path that runs wins, even if later ones would run
    // too.
    for (prime_pass_path path : every_prime_pass_path) {
        if (runs_here(path)) return path;
    }
    return prime_pass_path::portable_words;
}

// Decided once, at the first count; tests and benchmarks may force another.
struct path_choice {
    prime_pass_path best;
    prime_pass_path in_use;
    bool available[sizeof every_prime_pass_path / sizeof every_prime_pass_path[0]];
};

path_choice make_choice() {
    const prime_pass_path best = best_path();
    path_choice made{best, best, {}};
    // Indexing by enumerator value needs the values to stay within 0 to the table's length minus
    // 1.
    for (prime_pass_path path : every_prime_pass_path) made.available[static_cast<int>(path)] = runs_here(path);
    return made;
}

path_choice& choice() {
    static path_choice chosen = make_choice();
    return chosen;
}
}  // namespace

bool prime_pass_path_available(prime_pass_path path) { return choice().available[static_cast<int>(path)]; }

bool force_prime_pass_path(prime_pass_path path) {
    // A refused path leaves the one in use unchanged.
    if (!prime_pass_path_available(path)) return false;
    choice().in_use = path;
    return true;
}

void unforce_prime_pass_path() { choice().in_use = choice().best; }

void force_portable_prime_pass(bool forced) {
    if (!forced) {
        // This drops any forced path, not just a portable one.
        unforce_prime_pass_path();
    } else if (!force_prime_pass_path(prime_pass_path::portable_vectors)) {
        force_prime_pass_path(prime_pass_path::portable_words);
    }
}

const char* prime_pass_path_name(prime_pass_path path) { return facts_of(path).name; }

prime_pass_path current_prime_pass_path() { return choice().in_use; }

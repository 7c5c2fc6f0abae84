/*
 * Compares D with the trial-division limit of the prime pass path in use, so forcing another path
 * can also change the method chosen here.
 */
#include "calc/count/count.h"

#include "calc/count/prime_pass/prime_pass_choice.h"

count_method method_for(std::int32_t D) {
    return D < facts_of(current_prime_pass_path()).trial_division_limit ? count_method::trial_division
                                                                         : count_method::by_walk;
}

std::int32_t count_reduced_forms(std::int32_t D) {
    switch (method_for(D)) {
        case count_method::trial_division: return count_reduced_forms_by_trial_division(D);
        case count_method::by_walk: return count_reduced_forms_by_walk(D);
    }
    // Reached by neither enumerator; it gives the function a value on every path.
    return 0;
}

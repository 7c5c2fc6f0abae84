#include "calc/count_reduced_forms.h"

#include "calc/count_by_trial_division.h"

std::int32_t count_reduced_forms(std::int32_t D) { return count_reduced_forms_by_trial_division(D); }

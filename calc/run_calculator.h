// The dialogue: banner, prompt, the count between two time stamps, result.
#pragma once

// Runs cycles until 0 is entered, a cycle for a negative D has ended, or
// input has ended. Always returns 0.
int run_calculator();

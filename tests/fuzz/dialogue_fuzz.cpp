// The whole dialogue over arbitrary input: it ends, and its output is a run
// of cycles of the dialogue's shape with nothing after the last one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "calc/run_calculator.h"
#include "console/text_stream.h"
#include "tests/dialogue_texts.h"
#include "platform/fake_system.h"

namespace {
void require(bool condition) {
    if (!condition) std::abort();
}

const std::string stamp = "Sun Jan 05 09:03:07 1992\r\n\r\n";
const std::string& label = result_label;
const std::string& report = domain_report;

bool take(const std::string& text, std::size_t& at, const std::string& expected) {
    if (text.compare(at, expected.size(), expected) != 0) return false;
    at += expected.size();
    return true;
}

// Checks the shape of standard output: cycles, each a prompt with nothing
// after it (a refused token) or a prompt and a count.
void check_dialogue(const std::string& out) {
    std::size_t at = 0;
    for (;;) {
        require(take(out, at, prompt_cycle));
        if (at == out.size()) return;  // ended at a prompt
        if (out.compare(at, prompt_cycle.size(), prompt_cycle) == 0) continue;
        require(take(out, at, stamp));
        require(take(out, at, stamp));
        require(take(out, at, label));
        std::size_t digits = 0;
        while (at < out.size() && out[at] >= '0' && out[at] <= '9') {
            at++;
            digits++;
        }
        require(digits >= 1 && digits <= 10);
        require(take(out, at, "\r\n \r\n"));
        // Only a negative D ends the dialogue after its result, and its
        // result is 0.
        if (at == out.size()) {
            require(out.compare(at - 6, 6, "0\r\n \r\n") == 0);
            return;
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    reset_fake_system();
    set_up_standard_streams();
    fake_system_state& system = fake_system();
    system.input.assign(reinterpret_cast<const char*>(data), size);
    system.clock_seconds = utc_seconds(1992, 1, 5, 9, 3, 7);
    require(run_calculator() == 0);
    flush_standard_streams();
    check_dialogue(system.output[1]);
    const std::string& err = system.output[2];
    require(err.size() % report.size() == 0);
    for (std::size_t at = 0; at < err.size(); at += report.size()) require(err.compare(at, report.size(), report) == 0);
    require(err.size() <= 2 * report.size());  // only the one negative D reports
    return 0;
}

// A terminal in a UTF-8 locale gets the Japanese texts in UTF-8; terminals in
// other locales, pipes and files get the Shift-JIS bytes.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_helpers.h"

namespace {
// Only `settings` decide the locale: the inherited variables go first.
environment_changes locale_of(const environment_changes& settings) {
    environment_changes changes = {"LC_ALL", "LC_CTYPE", "LANG"};
    changes.insert(changes.end(), settings.begin(), settings.end());
    return changes;
}

const environment_changes utf8_locale = locale_of({"LC_ALL=C.UTF-8"});

// The Shift-JIS texts of a run as a UTF-8 terminal would show them.
std::string with_utf8_texts(std::string output) {
    for (const auto& [cp932, utf8] : {std::pair{banner_line, banner_line_utf8}, std::pair{result_label, result_label_utf8}}) {
        for (std::size_t at = output.find(cp932); at != std::string::npos; at = output.find(cp932, at + utf8.size()))
            output.replace(at, cp932.size(), utf8);
    }
    return output;
}

// Types `typed` on a terminal under `environment` and reads until `wait_for`
// and then the end: Ctrl-D, or Ctrl-C when `interrupt` is set.
run_result typed_on_terminal(const environment_changes& environment, const std::string& typed,
                             const std::string& wait_for, bool interrupt = false) {
    pty_process process = start_on_pty({}, environment);
    send_to(process, typed);
    EXPECT_TRUE(read_until(process, wait_for, 10)) << process.seen;
    read_for(process, 0.1);
    send_to(process, interrupt ? "\x03" : "\x04");
    run_result result = wait_for_end(process, 10);
    EXPECT_FALSE(result.timed_out);
    EXPECT_TRUE(result.exited);
    return result;
}

struct locale_case {
    const char* name;
    environment_changes settings;
    bool shows_utf8;
};

class e2e_terminal_locale : public testing::TestWithParam<locale_case> {};

TEST_P(e2e_terminal_locale, japanese_texts_in_the_locale_character_type) {
    const locale_case& row = GetParam();
    const std::string& prompt = row.shows_utf8 ? prompt_cycle_utf8 : prompt_cycle;
    const std::string& label = row.shows_utf8 ? result_label_utf8 : result_label;
    run_result result = typed_on_terminal(locale_of(row.settings), "23\n", "\r\n \r\n" + prompt);
    EXPECT_EQ(result.status, 0) << row.name;
    EXPECT_EQ(mask_time_stamps(result.out), prompt + counted_between("<stamp>", 3, label) + prompt) << row.name;
}

INSTANTIATE_TEST_SUITE_P(
    locales, e2e_terminal_locale,
    testing::Values(locale_case{"lc_all_utf8", {"LC_ALL=C.UTF-8"}, true},
                    locale_case{"lang_utf8_alone", {"LANG=C.UTF-8"}, true},
                    locale_case{"lc_ctype_utf8_under_lang_c", {"LANG=C", "LC_CTYPE=C.UTF-8"}, true},
                    locale_case{"lang_utf8_spelled_utf8", {"LANG=C.utf8"}, true},
                    locale_case{"lc_all_c", {"LC_ALL=C"}, false},
                    locale_case{"no_locale", {}, false},
                    locale_case{"lc_all_c_over_lang_utf8", {"LANG=C.UTF-8", "LC_ALL=C"}, false},
                    locale_case{"lc_all_posix_over_lc_ctype_utf8", {"LC_CTYPE=C.UTF-8", "LC_ALL=POSIX"}, false},
                    // Only the character type counts.
                    locale_case{"lc_messages_utf8", {"LC_MESSAGES=C.UTF-8"}, false},
                    // Another category naming a locale the system lacks
                    // changes nothing: only the character type is set up.
                    locale_case{"lang_utf8_with_lc_time_not_installed", {"LANG=C.UTF-8", "LC_TIME=xx_XX.UTF-8"}, true},
                    locale_case{"lc_ctype_utf8_with_lc_numeric_not_installed",
                                {"LC_CTYPE=C.UTF-8", "LC_NUMERIC=xx_XX.UTF-8"}, true},
                    // Not installed here, or Shift-JIS where it is: the bytes as they stand.
                    locale_case{"shift_jis_locale", {"LANG=ja_JP.SJIS"}, false},
                    // A UTF-8 name the system has no locale for: the C library
                    // keeps the C locale, so the bytes as they stand.
                    locale_case{"utf8_locale_not_installed", {"LANG=xx_XX.UTF-8"}, false}),
    [](const testing::TestParamInfo<locale_case>& info) { return std::string(info.param.name); });
}  // namespace

TEST(e2e_utf8_terminal, pipe_and_file_get_shift_jis_under_a_utf8_locale) {
    const std::string expected = prompt_cycle + counted(3) + prompt_cycle;
    run_options piped;
    piped.input = "23\n0\n";
    piped.environment = utf8_locale;
    run_result result = run_program(piped);
    expect_normal_end(result);
    EXPECT_EQ(mask_time_stamps(result.out), expected);

    temporary_file output;
    run_options to_file = piped;
    to_file.out = {stream_target::file, output.path};
    result = run_program(to_file);
    expect_normal_end(result);
    EXPECT_EQ(mask_time_stamps(output.contents()), expected);
}

TEST(e2e_utf8_terminal, interrupt_at_the_prompt_ends_with_status_1_and_no_more_output) {
    run_result result = typed_on_terminal(utf8_locale, "", prompt_cycle_utf8, true);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, prompt_cycle_utf8);
}

TEST(e2e_utf8_terminal, negative_D_keeps_the_order_of_stamps_and_reports) {
    // Standard output and standard error share the terminal.
    const std::string counted_and_reported = "\r\n \r\n";
    run_result bytes = typed_on_terminal(locale_of({"LC_ALL=C"}), "-5\n", counted_and_reported);
    run_result utf8 = typed_on_terminal(utf8_locale, "-5\n", counted_and_reported);
    EXPECT_EQ(bytes.status, 0);
    EXPECT_EQ(utf8.status, 0);
    std::string masked = mask_time_stamps(bytes.out);
    EXPECT_EQ(mask_time_stamps(utf8.out), with_utf8_texts(masked));
    // Both reports stand between the two stamps.
    EXPECT_EQ(masked, prompt_cycle + "<stamp>\r\n\r\n" + domain_report + domain_report + "<stamp>\r\n\r\n" +
                          result_label + "0\r\n \r\n")
        << masked;
}

TEST(e2e_utf8_terminal, only_the_handle_that_is_a_terminal_gets_utf8) {
    // One handle a UTF-8 terminal, the other a pipe, both ways round: the pipe
    // keeps the Shift-JIS bytes whatever the terminal beside it gets.
    const stream_target piped{};
    const stream_target terminal{stream_target::terminal, ""};
    run_options options;
    options.input = "23\n-5\n";
    options.environment = utf8_locale;

    options.out = piped;
    options.err = terminal;
    run_result result = run_program(options);
    expect_normal_end(result);
    EXPECT_EQ(mask_time_stamps(result.out), prompt_cycle + counted(3) + prompt_cycle + counted(0));
    EXPECT_EQ(result.err, domain_report + domain_report);

    options.out = terminal;
    options.err = piped;
    result = run_program(options);
    expect_normal_end(result);
    EXPECT_EQ(mask_time_stamps(result.out), with_utf8_texts(prompt_cycle + counted(3) + prompt_cycle + counted(0)));
    EXPECT_EQ(result.err, domain_report + domain_report);
}

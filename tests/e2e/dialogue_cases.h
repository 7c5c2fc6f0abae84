// The dialogue end to end, one row a case: the same table runs against the
// Linux build (e2e_dialogue_test) and the Windows build under Wine
// (windows_dialogue_test), each through a pipe and from a file.
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/e2e_helpers.h"

struct dialogue_case {
    const char* name;
    std::string input;
    std::string out;
    std::string err;
};

// Text as Windows writes it in UTF-16 (Windows PowerShell's `>`, Notepad's
// "UTF-16 LE" and "UTF-16 BE"): the mark, then each character a code unit.
inline std::string utf16_file(const std::u16string& text, bool little_endian) {
    std::string bytes = little_endian ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t unit : text) {
        char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += little_endian ? low : high;
        bytes += little_endian ? high : low;
    }
    return bytes;
}

inline const std::vector<dialogue_case>& dialogue_cases() {
    static const std::string twice = domain_report + domain_report;
    static const std::string two_counts = prompt_cycle + counted(3) + prompt_cycle + counted(2) + prompt_cycle;
    static const std::vector<dialogue_case> cases = {
        {"one count then 0", "23\n0\n", prompt_cycle + counted(3) + prompt_cycle, ""},
        {"0 first", "0\n", prompt_cycle, ""},
        {"no input", "", prompt_cycle, ""},
        {"negative D reports and ends", "-5\n7\n", prompt_cycle + counted(0), twice},
        {"refused token gets a new prompt", "abc 23\n0\n", prompt_cycle + prompt_cycle + counted(3) + prompt_cycle, ""},
        {"input ends right after digits", "12", prompt_cycle + counted(2) + prompt_cycle, ""},
        {"Ctrl-Z in the middle of a number", "12\x1A" "34\n0\n", prompt_cycle + counted(2) + prompt_cycle, ""},
        {"CR LF line ends", "23\r\n47\r\n0\r\n", prompt_cycle + counted(3) + prompt_cycle + counted(5) + prompt_cycle, ""},
        {"CR-only line ends join the digits", "23\r0\r", prompt_cycle + counted(4) + prompt_cycle, ""},
        {"NUL, 0xFF and Shift-JIS bytes are refused tokens",
         std::string("\0 23\n\xFF\x82\xA0 0\n", sizeof "\0 23\n\xFF\x82\xA0 0\n" - 1),
         prompt_cycle + prompt_cycle + counted(3) + prompt_cycle + prompt_cycle, ""},
        {"4294967301 is 5", "4294967301\n0\n", prompt_cycle + counted(1) + prompt_cycle, ""},
        {"99999999999 is 1215752191", "99999999999\n0\n", prompt_cycle + counted(25265) + prompt_cycle, ""},
        {"2147483648 is -2147483648", "2147483648\n0\n", prompt_cycle + counted(0), twice},
        {"-2147483649 is 2147483647", "-2147483649\n0\n", prompt_cycle + counted(19865) + prompt_cycle, ""},
        // 65,535 ones make -954,437,177 modulo 2^32: negative, so it ends there.
        {"a run of 70,000 digits", std::string(70000, '1') + "\n0\n", prompt_cycle + counted(0), twice},
        // Files as Windows programs save them, each with CR LF line ends.
        {"Notepad's UTF-8, PowerShell 7's >", "23\r\n12\r\n0\r\n", two_counts, ""},
        {"Notepad's UTF-8 with BOM, Out-File -Encoding utf8", "\xEF\xBB\xBF" "23\r\n12\r\n0\r\n", two_counts, ""},
        {"Windows PowerShell's >, Notepad's UTF-16 LE", utf16_file(u"23\r\n12\r\n0\r\n", true), two_counts, ""},
        {"Notepad's UTF-16 BE", utf16_file(u"23\r\n12\r\n", false), two_counts, ""},
        {"UTF-16 without a line end at the end", utf16_file(u"23\r\n12", true), two_counts, ""},
        {"UTF-16 with a full-width 5: a refused token", utf16_file(u"23\r\n\uFF15 12\r\n0\r\n", true),
         prompt_cycle + counted(3) + prompt_cycle + prompt_cycle + counted(2) + prompt_cycle, ""},
        // Only the start of the input can hold a mark: elsewhere its bytes
        // begin a refused token, which takes the digits behind it along.
        {"a mark of UTF-8 after the start is a refused token", "23\r\n\xEF\xBB\xBF" "12\r\n0\r\n",
         prompt_cycle + counted(3) + prompt_cycle + prompt_cycle, ""},
    };
    return cases;
}

// Runs every case with the program of `program` (its program and arguments;
// the rest is the row's), input through a pipe and from a file: the bytes of
// both outputs as the row has them, and the normal end.
inline void expect_every_dialogue_case(const run_options& program) {
    for (const dialogue_case& row : dialogue_cases()) {
        for (bool from_file : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (from_file ? ", input from a file" : ", input through a pipe"));
            run_options options = program;
            temporary_file input(row.input);
            if (from_file) {
                options.in = {stream_target::file, input.path};
            } else {
                options.input = row.input;
            }
            run_result result = run_program(options);
            expect_normal_end(result);
            EXPECT_EQ(mask_time_stamps(result.out), row.out);
            EXPECT_EQ(result.err, row.err);
        }
    }
}

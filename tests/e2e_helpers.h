// What the real program writes, with its time stamps masked.
#pragma once

#include <string>

#include "tests/process_runner.h"

inline const std::string banner_line =
    "\x8B\x95\x93\xF1\x8E\x9F\x91\xCC\x82\xCC\x97\xDE\x90\x94\x8C\x76\x8E\x5A"
    " V6.66 ( by T.Brovil )  \r\n";
inline const std::string prompt_cycle = banner_line + " \r\n" + "input D = ";
inline const std::string domain_report = "sqrt: DOMAIN error\r\n";

inline std::string counted(long class_number) {
    return "<stamp>\r\n\r\n<stamp>\r\n\r\n\x97\xDE\x90\x94 = " + std::to_string(class_number) +
           "\r\n \r\n";
}

inline run_result run_with_input(const std::string& input) {
    run_options options;
    options.input = input;
    return run_program(options);
}

// A temporary file that is removed again.
struct temporary_file {
    std::string path;
    explicit temporary_file(const std::string& contents = "");
    ~temporary_file();
    std::string contents() const;
};

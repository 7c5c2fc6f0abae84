// The dialogue's texts as they reach a file: Shift-JIS bytes, CR LF line ends.
#pragma once

#include <string>

inline const std::string banner_line =
    "\x8B\x95\x93\xF1\x8E\x9F\x91\xCC\x82\xCC\x97\xDE\x90\x94\x8C\x76\x8E\x5A"
    " V6.66 ( by T.Brovil )  \r\n";
inline const std::string prompt_cycle = banner_line + " \r\n" + "input D = ";
inline const std::string result_label = "\x97\xDE\x90\x94 = ";
inline const std::string domain_report = "sqrt: DOMAIN error\r\n";

// The same texts as a terminal in a UTF-8 locale receives them.
inline const std::string banner_line_utf8 = "虚二次体の類数計算 V6.66 ( by T.Brovil )  \r\n";
inline const std::string prompt_cycle_utf8 = banner_line_utf8 + " \r\n" + "input D = ";
inline const std::string result_label_utf8 = "類数 = ";

// One count's output, each stamp line given as `stamp` (without its line end).
inline std::string counted_between(const std::string& stamp, long class_number,
                                   const std::string& label = result_label) {
    const std::string stamp_lines = stamp + "\r\n\r\n";
    return stamp_lines + stamp_lines + label + std::to_string(class_number) + "\r\n \r\n";
}

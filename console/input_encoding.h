// How the bytes of standard input are read: as they stand, or, after the
// byte-order mark that Windows tools put at the start of a file, as UTF-16
// (Windows PowerShell's `>`, Notepad's "UTF-16") or as UTF-8 with its mark
// skipped (Notepad's "UTF-8 with BOM", `Out-File -Encoding utf8`).
#pragma once

#include <cstddef>

enum class input_encoding : unsigned char { undecided, bytes, utf16_little_endian, utf16_big_endian };

// The UTF-8 mark, EF BB BF; the UTF-16 marks are two bytes.
constexpr std::size_t longest_byte_order_mark = 3;

// The byte a UTF-16 code unit of 128 or more becomes: neither a digit, a
// sign nor white space, so the reader refuses it as any other such byte.
constexpr unsigned char unit_beyond_ascii = 0x80;

// Looks for a mark at the start of the first `count` bytes of input and
// returns its length (0: none), with `encoding` decided. Bytes that could
// still grow into a mark leave `encoding` undecided, unless `complete` says
// that no more will come.
std::size_t read_byte_order_mark(const unsigned char* bytes, std::size_t count, bool complete,
                                 input_encoding& encoding);

// Turns the whole UTF-16 code units among `count` bytes into the bytes the
// reader takes, in place from `bytes`: a unit below 128 is its own byte, any
// other unit_beyond_ascii. Returns how many bytes it made, count / 2; an odd
// last byte is the first half of a unit still to come.
std::size_t narrow_utf16_units(unsigned char* bytes, std::size_t count, input_encoding encoding);

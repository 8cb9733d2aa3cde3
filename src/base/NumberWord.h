// A value of an input file is a number only as a whole word: characters
// glued to a number ("0,8", "130x", "5;") make the word no number, rather
// than a number followed by the start of the next value. The helpers here
// tell such a word from a number and say why it is refused, for every
// reader of numbers in text.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The length of the longest start of `word` that the C library reads as a
// real number (strtod: decimal or hexadecimal, "nan", "inf"); 0 when none
// does.
std::size_t numberPrefixLength(std::string_view word);

// Whether the whole word reads as a real number (as above).
bool isNumberWord(std::string_view word);

// Why a word that begins with a number is no number: one line, "The value
// <word> is not a number: "<rest>" follows <number> with no blank between
// them", with a hint where one fits (a decimal comma, a separator after the
// number). The texts are shown as shownValueText shows them.
std::string gluedCharactersNote(std::string_view word);

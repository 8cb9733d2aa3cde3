/*
 * Tells numbers from words that only begin with one: strtod measures the numeric start, a word
 * passes when that covers all of it, and the note explains the remainder.
 */
#include "base/NumberWord.h"

#include <cstdlib>

#include "base/InputPlace.h"

std::size_t numberPrefixLength(std::string_view word) {
    // strtod needs the text ended by a null character; a word is short.
    const std::string text(word);
    char* end = nullptr;
    // Only the end position is used, so an overflowing 1e999 still counts as a number; when
    // nothing converts, end stays at the start.
    std::strtod(text.c_str(), &end);
    return static_cast<std::size_t>(end - text.c_str());
}

bool isNumberWord(std::string_view word) { return !word.empty() && numberPrefixLength(word) == word.size(); }

std::string gluedCharactersNote(std::string_view word) {
    const std::size_t length = numberPrefixLength(word);
    const std::string_view number = word.substr(0, length);
    const std::string_view rest = word.substr(length);
    std::string note = "The value " + shownValueText(word) + " is not a number: \"" + shownValueText(rest) +
                       "\" follows " + shownValueText(number) + " with no blank between them";
    if (rest.size() >= 2 && rest[0] == ',' && rest[1] >= '0' && rest[1] <= '9') {
        // The number as it reads with a decimal point, when that is one.
        std::string pointed(word);
        // "0,8" has length 1 and becomes "0.8", which is suggested; "1,2,3" becomes "1.2,3", still
        // no number, so no value is suggested.
        pointed[length] = '.';
        note += isNumberWord(pointed) ? " (a decimal comma? Numbers take a decimal point: " + pointed + ")"
                                      : std::string(" (a decimal comma? Numbers take a decimal point)");
    } else if (rest == "," || rest == ";") {
        note += " (a separator? Values are separated by blanks, tabs or line ends)";
    }
    return note + ".\n";
}

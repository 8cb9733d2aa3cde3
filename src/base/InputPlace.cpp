// Where a refused value of an input file stands, for the messages of the
// readers that refuse a value they have read already.
#include "base/InputPlace.h"

#include <vector>

#include "base/FormatText.h"

namespace {
bool isBlank(int ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }
}  // namespace

std::string placeOfValueRead(std::FILE* file, const std::string& fileName, long valuesBack) {
    const long position = file != nullptr && valuesBack > 0 ? std::ftell(file) : -1;
    if (position < 0 || std::fseek(file, 0, SEEK_SET) != 0) return "In " + fileName + "\n";
    // The line and the text of the last valuesBack values before the position.
    struct Value {
        long long line;
        std::string text;
    };
    std::vector<Value> last(static_cast<std::size_t>(valuesBack));
    const auto slot = [&last, valuesBack](long long value) -> Value& {
        return last[static_cast<std::size_t>(value % valuesBack)];
    };
    long long values = 0;
    long long line = 1;
    bool inValue = false;
    for (long read = 0; read < position; ++read) {
        const int ch = std::fgetc(file);
        if (ch == EOF) break;
        const bool blank = isBlank(ch);
        if (!blank && !inValue) {
            slot(values) = Value{line, {}};
            ++values;
        }
        if (!blank && slot(values - 1).text.size() < 40) slot(values - 1).text.push_back(static_cast<char>(ch));
        inValue = !blank;
        if (ch == '\n') ++line;
    }
    std::clearerr(file);
    std::fseek(file, position, SEEK_SET);
    if (values < valuesBack) return "In " + fileName + "\n";
    const Value& refused = slot(values - valuesBack);
    return formatText("In %s, line %lld, at \"%s\"\n", fileName.c_str(), refused.line, refused.text.c_str());
}

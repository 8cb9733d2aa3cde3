#include "land/Field.h"
#include <string>

int fieldCount = 0;
const std::string kRule(10, '-');
const char* kName = "field";
const char* const kFixed = "fixed";
constexpr int kLimit = 4;
Table& sharedTable = *new Table;

namespace {
int lastField = 0;
}

const Table& emptyTable() {
    static const Table none;
    return none;
}

int countFields() {
    static int calls = 0;
    int kRule = 3;  // a local of the same name as a const global
    return ++calls + kRule + lastField + fieldCount;
}

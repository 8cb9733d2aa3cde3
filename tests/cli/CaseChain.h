// The parent chain of the command-line cases (tests/data/cli/README.md): a
// case is its own folder laid over its parent's, the parent's parent's and so
// on. Shared by the case runner and the checks that read the expected sides.
#pragma once
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace clicases {

inline std::string trimmed(const std::string& s) {
    const std::size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The folders a case is made of, the case itself first, then its parent, the
// parent's parent and so on. Throws on a missing parent or a loop.
inline std::vector<std::filesystem::path> chainOf(const std::filesystem::path& casesDir, const std::string& name) {
    std::vector<std::filesystem::path> chain;
    std::set<std::string> seen;
    for (std::string current = name;;) {
        if (!seen.insert(current).second) throw std::runtime_error("the parents of case " + name + " form a loop");
        const std::filesystem::path dir = casesDir / current;
        if (!std::filesystem::is_directory(dir))
            throw std::runtime_error("case " + name + ": no folder " + dir.string());
        chain.push_back(dir);
        if (!std::filesystem::exists(dir / "parent")) return chain;
        current = trimmed(testsupport::readFile(dir / "parent"));
    }
}

// The expected file at `relative` (below expected/) that the chain gives:
// the first folder holding it wins.
inline std::optional<std::filesystem::path> inheritedPath(const std::vector<std::filesystem::path>& chain,
                                                          const std::string& relative) {
    for (const std::filesystem::path& dir : chain)
        if (std::filesystem::is_regular_file(dir / "expected" / relative)) return dir / "expected" / relative;
    return std::nullopt;
}

}  // namespace clicases

/*
 * Builds small matrices from literal rows and turns matrices back into nested vectors, so that
 * tests can state and compare whole contents.
 */
#include "MatrixTestSupport.h"

namespace matrix_test {

MatrixDouble makeMatrix(std::initializer_list<std::initializer_list<double>> rows) {
    MatrixDouble m;
    if (rows.size() == 0) return m;
    // The first row alone sets the width, so the rows should all be equally long; a shorter one
    // leaves its last cells unset here.
    m.resize(static_cast<int>(rows.size()), static_cast<int>(rows.begin()->size()));
    int r = 0;
    for (const auto& row : rows) {
        int c = 0;
        for (double v : row) m.setValue(r, c++, v);
        ++r;
    }
    return m;
}

std::vector<std::vector<double>> cellsOf(const MatrixDouble& m) {
    std::vector<std::vector<double>> out(static_cast<std::size_t>(m.rows()));
    for (int r = 0; r < m.rows(); ++r)
        for (int c = 0; c < m.cols(); ++c) out[static_cast<std::size_t>(r)].push_back(m.getValue(r, c));
    return out;
}

std::string dataPath(const std::string& name) { return testsupport::dataPath("utilities/" + name); }

}  // namespace matrix_test

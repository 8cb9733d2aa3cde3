#include "MatrixTestSupport.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include <gtest/gtest.h>

namespace matrix_test {

Outcome runCaptured(const std::function<void()>& body) {
    Outcome outcome;
    std::fflush(nullptr);
    std::cout.flush();
    int fds[2];
    if (pipe(fds) != 0) return outcome;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[1]);
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0) dup2(devNull, STDIN_FILENO);
        body();
        std::fflush(nullptr);
        std::cout.flush();
        _exit(0);
    }
    close(fds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) outcome.output.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

MatrixDouble makeMatrix(std::initializer_list<std::initializer_list<double>> rows) {
    MatrixDouble m;
    if (rows.size() == 0) return m;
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

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string dataPath(const std::string& name) { return std::string(TEVRA_TEST_DATA) + "/utilities/" + name; }

TempDir::TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "tevra_matrix_" + std::to_string(getpid());
    if (info != nullptr) name += std::string("_") + info->name();
    for (char& ch : name)
        if (ch == '/') ch = '_';
    dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    oldCwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::current_path(oldCwd, ec);
    std::filesystem::remove_all(dir, ec);
}

}  // namespace matrix_test

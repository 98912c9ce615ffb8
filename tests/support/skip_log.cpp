// SPDX-License-Identifier: MIT
// Every test GoogleTest skips adds its reason, one line, to the file RETROPC_SKIP_LOG names
// (CTestCustom.cmake sets it), so that the end of a CTest run can say why each was skipped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

class SkipLog final : public testing::EmptyTestEventListener {
public:
    void OnTestPartResult(const testing::TestPartResult& result) override {
        const char* path = std::getenv("RETROPC_SKIP_LOG");
        if (!result.skipped() || path == nullptr || *path == '\0') return;
        std::string line = result.message();
        for (char& c : line) {
            if (c == '\n' || c == ';') c = ' ';  // one line, one CMake list item
        }
        if (line.empty()) line = "no reason given";
        line += '\n';
        // One write of the whole line: tests run side by side append to the same file.
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) return;
        [[maybe_unused]] const auto written = ::write(fd, line.data(), line.size());
        ::close(fd);
    }
};

const bool registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new SkipLog);
    return true;
}();

}  // namespace

// F12 typed at a terminal starts and stops a recording, as in the window: ginger on the
// terminal display of a pseudo-terminal says on standard error what it started while the
// text screen is the terminal's own, and on the last row what it wrote while a graphics
// mode is drawn, until the picture is drawn whole again. Waits on what the terminal shows.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "recorded.hpp"
#include "run_program.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A program on the slave side of a pseudo-terminal of 80x24, in a session of its own.
class OnTerminal {
public:
    OnTerminal(const std::string& program, const std::string& folder, std::vector<std::string> environment) {
        winsize size{};
        size.ws_col = 80;
        size.ws_row = 24;
        if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
        ::fcntl(master_, F_SETFD, FD_CLOEXEC);
        std::vector<char*> envp;
        for (auto& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string path = program;
        char* argv[] = {path.data(), nullptr};
        child_ = ::fork();
        if (child_ == 0) {
            ::setsid();
            ::ioctl(slave_, TIOCSCTTY, 0);
            for (const int target : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(slave_, target);
            if (slave_ > STDERR_FILENO) ::close(slave_);
            if (::chdir(folder.c_str()) != 0) ::_exit(126);
            ::execve(path.c_str(), argv, envp.data());
            ::_exit(127);
        }
    }
    ~OnTerminal() {
        if (child_ > 0 && !reaped_) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        ::close(master_);
        ::close(slave_);
    }
    OnTerminal(const OnTerminal&) = delete;
    OnTerminal& operator=(const OnTerminal&) = delete;

    void type(const std::string& bytes) { (void)!::write(master_, bytes.data(), bytes.size()); }

    // Reads what the program writes until `text` has appeared after `from` (an offset in
    // what was seen), up to 20 s; the offset just past it, or nothing.
    std::optional<std::size_t> seen_after(std::size_t from, const std::string& text) {
        const auto deadline = Clock::now() + 20s;
        for (;;) {
            if (const auto at = seen_.find(text, from); at != std::string::npos) return at + text.size();
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return std::nullopt;
            pollfd ready{master_, POLLIN, 0};
            if (::poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
            char buffer[4096];
            const ssize_t count = ::read(master_, buffer, sizeof buffer);
            if (count <= 0) return std::nullopt;
            seen_.append(buffer, static_cast<std::size_t>(count));
        }
    }

    // The status, up to 20 s; reads on meanwhile, so a full terminal never holds the program.
    int wait() {
        const auto deadline = Clock::now() + 20s;
        int status = 0;
        while (::waitpid(child_, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) return -1;
            pollfd ready{master_, POLLIN, 0};
            if (::poll(&ready, 1, 10) <= 0) continue;
            char buffer[4096];
            const ssize_t count = ::read(master_, buffer, sizeof buffer);
            if (count > 0) seen_.append(buffer, static_cast<std::size_t>(count));
        }
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    [[nodiscard]] const std::string& seen() const { return seen_; }

private:
    int master_ = -1;
    int slave_ = -1;
    pid_t child_ = -1;
    bool reaped_ = false;
    std::string seen_;
};

TEST(RecordingFromTheTerminal, F12StartsAndStopsItAndEachSaysWhatItDid) {
    test_support::TemporaryFolder folder;
    OnTerminal ginger(test_support::program_folder() + "/ginger", folder.path(),
                      {"PATH=/usr/bin:/bin", "HOME=/tmp", "TERM=xterm", "RETROPC_DISPLAY=terminal"});
    const auto menu = ginger.seen_after(0, "V - VGA");
    ASSERT_TRUE(menu) << ginger.seen();
    const std::string f12 = "\x1b[24~";
    ginger.type(f12);
    // In text mode the terminal is the program's: the notice is a line on standard error.
    const auto started = ginger.seen_after(*menu, "ginger: recording retropc-0000.gif (F12 stops)");
    ASSERT_TRUE(started) << ginger.seen();
    ginger.type("v");
    const auto graphics = ginger.seen_after(*started, "\x1b[?1049h");  // the alternate screen
    ASSERT_TRUE(graphics) << ginger.seen();
    ginger.type(f12);
    // On the graphics screen it stands on the last row, in reverse video.
    const auto wrote = ginger.seen_after(*graphics, "\x1b[24;1H\x1b[0;7m wrote retropc-0000.gif");
    ASSERT_TRUE(wrote) << ginger.seen();
    // Its time up, the picture is drawn whole again over it.
    EXPECT_TRUE(ginger.seen_after(*wrote, "\x1b[0m\x1b[2J")) << ginger.seen().substr(*wrote);
    ginger.type("x");
    EXPECT_EQ(ginger.wait(), 0) << ginger.seen();
    const auto gif = recorded::read_gif(folder.file("retropc-0000.gif"));
    EXPECT_GE(gif.frames.size(), 2u);  // the menu, then the orbit
}

}  // namespace

/*
 * Starts a child process with a chosen environment and its output sent to two files, then lets the
 * caller signal it, poll it or wait for its end. The constructor forks and executes the program.
 * running() and wait() collect the exit status into status_ and set reaped_, which tells running()
 * and the destructor that there is nothing left to collect. wait() reads both output files once
 * the child has ended.
 */
#include "started_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <vector>

namespace recorded {
namespace {

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

StartedProgram::StartedProgram(const std::string& program, const std::map<std::string, std::string>& environment,
                               const std::string& folder, const std::string& output_folder)
    : output_path_((output_folder.empty() ? folder : output_folder) + "/stdout.txt"),
      error_path_((output_folder.empty() ? folder : output_folder) + "/stderr.txt") {
    std::map<std::string, std::string> variables{{"PATH", "/usr/bin:/bin"}, {"HOME", "/tmp"}};
    for (const auto& [name, value] : environment) variables[name] = value;
    std::vector<std::string> entries;
    for (const auto& [name, value] : variables) entries.push_back(name + "=" + value);
    std::vector<char*> envp;
    // Pointers are taken only when `entries` is full: a later push_back could move the strings and
    // leave envp dangling.
    for (auto& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    started_ = std::chrono::steady_clock::now();
    child_ = ::fork();
    if (child_ < 0) throw std::runtime_error("fork");
    if (child_ == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        // Opened before chdir, so a relative output path is resolved from the parent's folder,
        // while a relative `program` is resolved from `folder`.
        const int out = ::open(output_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(error_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit skips the exit handlers and stdio buffers copied from the parent. A failed setup
        // shows in wait() as status 126, a failed execve as 127.
        if (in < 0 || out < 0 || err < 0 || ::chdir(folder.c_str()) != 0) ::_exit(126);
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::signal(SIGPIPE, SIG_DFL);
        ::execve(path.c_str(), argv, envp.data());
        ::_exit(127);
    }
}

StartedProgram::~StartedProgram() {
    if (reaped_ || child_ <= 0) return;
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
}

void StartedProgram::signal(int signal_number) const { ::kill(child_, signal_number); }

std::uintmax_t StartedProgram::bytes_being_written(const std::string& folder) const {
    namespace fs = std::filesystem;
    std::uintmax_t bytes = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(child_) + "/fd", error)) {
        const auto target = fs::read_symlink(entry.path(), error).string();
        // The added slash keeps neighbours out: for /tmp/a, /tmp/a/x counts and /tmp/ab/x does
        // not. The links hold absolute paths, so `folder` must be absolute too. A descriptor
        // closed since the listing gives an error and is skipped.
        if (error || !target.starts_with(folder + "/")) continue;
        const auto size = fs::file_size(entry.path(), error);  // the open file, named or not
        if (!error) bytes += size;
    }
    return bytes;
}

bool StartedProgram::running() {
    if (reaped_) return false;
    // The status can be collected only once, so it is kept in status_ for wait(). With WNOHANG the
    // result is 0 while the child still runs.
    if (::waitpid(child_, &status_, WNOHANG) == child_) reaped_ = true;
    return !reaped_;
}

// Sleeps on the process's descriptor, so the end is seen the moment it comes.
Stopped StartedProgram::wait(std::chrono::seconds timeout) {
    Stopped stopped;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Negative where the kernel lacks this call; the loop then checks every millisecond instead.
    const int process = static_cast<int>(::syscall(SYS_pidfd_open, child_, 0));
    while (running()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            stopped.timed_out = true;
            ::kill(child_, SIGKILL);
            ::waitpid(child_, &status_, 0);
            reaped_ = true;
            break;
        }
        if (process >= 0) {
            pollfd ended{process, POLLIN, 0};
            ::poll(&ended, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (process >= 0) ::close(process);
    stopped.signalled = WIFSIGNALED(status_);
    // A child ended by SIGKILL, signal 9, gives 128 + 9 = 137.
    stopped.exit_status = WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
    stopped.standard_output = contents(output_path_);
    stopped.standard_error = contents(error_path_);
    return stopped;
}

}  // namespace recorded

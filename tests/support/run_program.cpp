#include "run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace test_support {
namespace {

std::vector<std::string> environment_of(const ProgramRun& run) {
    std::map<std::string, std::string> variables{{"PATH", "/usr/bin:/bin"}, {"HOME", "/tmp"}};
    for (const auto& [name, value] : run.environment) variables[name] = value;
    std::vector<std::string> entries;
    for (const auto& [name, value] : variables) entries.push_back(name + "=" + value);
    return entries;
}

void set_nonblocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

[[noreturn]] void exec_child(const ProgramRun& run, int in_fd, int out_fd, int err_fd, std::vector<std::string>& entries) {
    ::dup2(in_fd, STDIN_FILENO);
    ::dup2(out_fd, STDOUT_FILENO);
    ::dup2(err_fd, STDERR_FILENO);
    if (!run.working_directory.empty() && ::chdir(run.working_directory.c_str()) != 0) ::_exit(126);
    std::vector<char*> envp;
    for (auto& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = run.program;
    char* argv[] = {program.data(), nullptr};
    ::execve(program.c_str(), argv, envp.data());
    ::_exit(127);
}

}  // namespace

Outcome run_program(const ProgramRun& run) {
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (::pipe(in_pipe) != 0 || ::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) throw std::runtime_error("pipe");
    int child_in = in_pipe[0];
    if (!run.standard_input) {
        ::close(in_pipe[0]);
        child_in = ::open("/dev/null", O_RDONLY);
    }
    auto entries = environment_of(run);
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork");
    if (child == 0) {
        ::close(in_pipe[1]);
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        exec_child(run, child_in, out_pipe[1], err_pipe[1], entries);
    }
    ::close(child_in);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    ::signal(SIGPIPE, SIG_IGN);

    Outcome outcome;
    const std::string input = run.standard_input.value_or("");
    std::size_t input_sent = 0;
    int in_fd = in_pipe[1];
    if (input.empty()) {
        ::close(in_fd);
        in_fd = -1;
    } else {
        set_nonblocking(in_fd);
    }
    const auto deadline = std::chrono::steady_clock::now() + run.timeout;
    int open_outputs = 2;
    while (open_outputs > 0) {
        pollfd fds[3] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}, {in_fd, POLLOUT, 0}};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            outcome.timed_out = true;
            ::kill(child, SIGKILL);
            break;
        }
        ::poll(fds, in_fd >= 0 ? 3 : 2, static_cast<int>(left.count()));
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP)) == 0) continue;
            char buffer[65536];
            const ssize_t count = ::read(fds[i].fd, buffer, sizeof buffer);
            if (count > 0) {
                (i == 0 ? outcome.standard_output : outcome.standard_error).append(buffer, static_cast<std::size_t>(count));
            } else {
                ::close(fds[i].fd);
                (i == 0 ? out_pipe[0] : err_pipe[0]) = -1;
                --open_outputs;
            }
        }
        if (in_fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const ssize_t sent = ::write(in_fd, input.data() + input_sent, input.size() - input_sent);
            if (sent > 0) input_sent += static_cast<std::size_t>(sent);
            if (sent < 0 && errno != EAGAIN) input_sent = input.size();
            if (input_sent == input.size()) {
                ::close(in_fd);
                in_fd = -1;
            }
        }
    }
    if (in_fd >= 0) ::close(in_fd);
    for (int fd : {out_pipe[0], err_pipe[0]}) {
        if (fd >= 0) ::close(fd);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    outcome.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

std::string program_folder() { return RETROPC_PROGRAM_FOLDER; }

pc::DecodedImage read_snapshot(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("no snapshot at " + path);
    return pc::decode_png({std::istreambuf_iterator<char>(in), {}});
}

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "retropc-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace test_support

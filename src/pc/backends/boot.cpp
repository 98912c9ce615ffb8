// Boots the machine of this process from the environment: settings, the backend the
// registry picks, the input source, and the end-of-process hook. Lives with the backends
// so that the core never depends on them; only programs and their tests link it.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>  // program_invocation_short_name
#include <cstdio>
#include <cstdlib>

#include "pc/backends/boot.hpp"
#include "pc/backends/registry.hpp"
#include "pc/terminal_mode.hpp"

namespace pc {

namespace {

Machine* booted_machine = nullptr;

void finish_at_exit() {
    if (booted_machine == nullptr) return;
    const int status = booted_machine->finish(0);
    if (status != 0) {
        std::fflush(nullptr);
        ::_exit(status);
    }
}

bool descriptor_open(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

std::unique_ptr<InputSource> choose_source(const Settings& settings, const ProcessStreams& streams) {
    if (settings.key_script) return make_script_source(*settings.key_script);
    if (streams.stdin_is_terminal) return make_terminal_source(STDIN_FILENO);
    if (descriptor_open(STDIN_FILENO)) return make_stream_source(STDIN_FILENO);
    return make_no_source();
}

std::string this_program_name() {
    return program_invocation_short_name != nullptr ? program_invocation_short_name : "retropc";
}

}  // namespace

Machine& machine() {
    static Machine* const instance = [] {
        const std::string name = this_program_name();
        try {
            Settings settings = read_settings_from_process();
            const ProcessStreams streams{::isatty(STDIN_FILENO) == 1, ::isatty(STDOUT_FILENO) == 1};
            auto display = make_display(DisplayContext{name, &settings, process_environment(), streams.stdin_is_terminal,
                                                       streams.stdout_is_terminal});
            auto source = choose_source(settings, streams);
            auto* booted = new Machine(name, settings, streams, std::move(display), std::move(source));
            booted_machine = booted;
            std::atexit(finish_at_exit);
            return booted;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), error.what());
            std::fflush(stderr);
            restore_terminal();
            ::_exit(2);
        }
    }();
    return *instance;
}

}  // namespace pc

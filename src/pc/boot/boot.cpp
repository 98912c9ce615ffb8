// SPDX-License-Identifier: MIT
// Boots the machine of this process from the environment: settings, the backend the
// registry picks, the input source, and the end-of-process hook. Lives with the backends
// so that the core never depends on them; only programs and their tests link it.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>  // program_invocation_short_name
#include <cstdio>
#include <cstdlib>

#include "pc/boot/boot.hpp"
#include "pc/backends/registry.hpp"
#include "pc/host/signals.hpp"
#include "pc/host/standard_streams.hpp"
#include "pc/host/terminal_mode.hpp"

namespace pc {

namespace {

Machine* booted_machine = nullptr;

// Before main, so that nothing the program opens takes the number of a closed standard stream.
[[maybe_unused]] const bool standard_streams_opened = [] {
    open_closed_standard_streams();
    return true;
}();

void finish_at_exit() {
    if (booted_machine == nullptr) return;
    const int status = booted_machine->finish(0);
    if (status != 0) {
        std::fflush(nullptr);
        ::_exit(status);
    }
}

bool descriptor_open(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

// Typed ahead: the key script when there is one (standard input is not read then), else
// standard input when it is a pipe or a file.
std::unique_ptr<InputSource> typed_ahead_source(const Settings& settings, const ProcessStreams& streams) {
    if (settings.key_script) return make_script_source(*settings.key_script);
    if (!streams.stdin_is_terminal && descriptor_open(STDIN_FILENO)) return make_stream_source(STDIN_FILENO);
    return nullptr;
}

// The terminal a person types at: standard input when it is one, else the program's
// controlling terminal, where a display a person looks at can be typed at after the
// script or the pipe. Headless, a run ends with its script.
std::vector<std::unique_ptr<InputSource>> people_sources(const Settings& settings, const ProcessStreams& streams,
                                                         const Display& display) {
    std::vector<std::unique_ptr<InputSource>> people;
    if (streams.stdin_is_terminal && !settings.key_script) {
        people.push_back(make_terminal_source(STDIN_FILENO));
    } else if (display.seen()) {
        const int terminal = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
        if (terminal >= 0) people.push_back(make_terminal_source(terminal));
    }
    return people;
}

// Where a person watches, a pace they can follow; where nobody does, none.
std::optional<std::uint64_t> default_pace(const Display& display) {
    if (!display.seen()) return std::nullopt;
    return watched_pace;
}

std::string this_program_name() {
    return program_invocation_short_name != nullptr ? program_invocation_short_name : "retropc";
}

}  // namespace

Machine& boot::process_machine() {
    static Machine* const instance = [] {
        open_closed_standard_streams();
        const std::string name = this_program_name();
        // Before anything that can take time (the terminal's probe): a signal from now on
        // ends the program through its end, snapshot and recording complete.
        install_ending_signal_handlers();
        try {
            Settings settings = read_settings_from_process();
            check_backend_settings(process_environment());
            ProcessStreams streams{::isatty(STDIN_FILENO) == 1, ::isatty(STDOUT_FILENO) == 1};
#if defined(__EMSCRIPTEN__)
            // Node gives a program no raw mode: its terminal goes on echoing what is typed.
            streams.terminal_echoes = streams.stdin_is_terminal;
#endif
            auto display = make_display(DisplayContext{name, &settings, process_environment(), streams.stdin_is_terminal,
                                                       streams.stdout_is_terminal});
            if (!settings.speed_given) settings.pixels_per_second = default_pace(*display);
            auto typed_ahead = typed_ahead_source(settings, streams);
            auto people = people_sources(settings, streams, *display);
            auto* booted =
                new Machine(name, settings, streams, std::move(display), std::move(typed_ahead), std::move(people));
            booted_machine = booted;
            std::atexit(finish_at_exit);
            return booted;
        } catch (const RecordingError& error) {
            // A file that cannot be written, as for a snapshot; the display is handed back.
            std::fprintf(stderr, "%s: recording not written: %s\n", name.c_str(), error.what());
            std::fflush(stderr);
            restore_terminal();
            ::_exit(1);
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

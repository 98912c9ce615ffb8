// The one table that picks a backend by name, and the default choice. The only place
// that knows which backends were built.
#include <array>

#include "pc/backends/headless.hpp"
#include "pc/display.hpp"
#if defined(RETROPC_HAVE_TERMINAL)
#include "pc/backends/terminal/terminal.hpp"
#endif
#if defined(RETROPC_HAVE_WINDOW)
#include "pc/backends/window/window.hpp"
#endif

namespace pc {
namespace {

using Factory = std::unique_ptr<Display> (*)(const DisplayContext&);

struct Backend {
    DisplayChoice choice;
    const char* name;
    Factory make;  // nullptr: not built into this program
};

std::unique_ptr<Display> start_headless(const DisplayContext&) { return make_headless_display(); }

#if defined(RETROPC_HAVE_WINDOW)
constexpr Factory start_window = make_window_display;
#else
constexpr Factory start_window = nullptr;
#endif
#if defined(RETROPC_HAVE_TERMINAL)
constexpr Factory start_terminal = make_terminal_display;
#else
constexpr Factory start_terminal = nullptr;
#endif

constexpr std::array<Backend, 3> backends{{
    {DisplayChoice::window, "window", start_window},
    {DisplayChoice::terminal, "terminal", start_terminal},
    {DisplayChoice::headless, "headless", start_headless},
}};

const Backend& backend_for(DisplayChoice choice) {
    for (const auto& backend : backends) {
        if (backend.choice == choice) return backend;
    }
    return backends.back();
}

}  // namespace

std::unique_ptr<Display> make_display(const DisplayContext& context) {
    const DisplayChoice choice = context.settings->display;
    if (choice == DisplayChoice::automatic) {
        // A window where one opens, else the terminal when we sit in one, else nothing shown.
        for (DisplayChoice candidate : {DisplayChoice::window, DisplayChoice::terminal}) {
            const Backend& backend = backend_for(candidate);
            if (backend.make == nullptr) continue;
            if (candidate == DisplayChoice::terminal && !(context.stdin_is_terminal && context.stdout_is_terminal)) continue;
            try {
                return backend.make(context);
            } catch (const DisplayError&) {
                // Not available here: try the next one.
            }
        }
        return start_headless(context);
    }
    const Backend& backend = backend_for(choice);
    if (backend.make == nullptr) {
        throw DisplayError(std::string("RETROPC_DISPLAY=") + backend.name + ": this build has no " + backend.name +
                           " backend");
    }
    return backend.make(context);
}

}  // namespace pc

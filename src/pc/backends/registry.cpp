// SPDX-License-Identifier: MIT
// The one table of backends: their names, which were built, and the default choice. The
// only place that knows which backends exist.
#include "pc/backends/registry.hpp"

#include <array>

#include "pc/backends/headless.hpp"
#if defined(RETROPC_HAVE_BROWSER)
#include "pc/backends/browser/browser.hpp"
#endif
#if defined(RETROPC_HAVE_TERMINAL)
#include "pc/backends/terminal/terminal.hpp"
#endif
#if defined(RETROPC_HAVE_WINDOW)
#include "pc/backends/window/window.hpp"
#include "pc/backends/window/window_settings.hpp"
#endif

namespace pc {
namespace {

using Factory = std::unique_ptr<Display> (*)(const DisplayContext&);

std::unique_ptr<Display> start_headless(const DisplayContext&) { return make_headless_display(); }

#if defined(RETROPC_HAVE_WINDOW)
constexpr Factory start_window = make_window_display;
#else
[[maybe_unused]] constexpr Factory start_window = nullptr;  // the page's table has no window
#endif
#if defined(RETROPC_HAVE_TERMINAL)
constexpr Factory start_terminal = make_terminal_display;
#else
constexpr Factory start_terminal = nullptr;  // Node gives a program no raw mode
#endif

// In the order the default choice tries them.
#if defined(RETROPC_HAVE_BROWSER)
// The page's build: its canvas is its only display.
constexpr std::array<SettingOption<Factory>, 1> backends{{
    {"browser", make_browser_display},
}};
#else
constexpr std::array<SettingOption<Factory>, 3> backends{{
    {"window", start_window},
    {"terminal", start_terminal},
    {"headless", start_headless},
}};
#endif

// A window where one opens, else the terminal when standard output is one (standard input
// may be a pipe), else nothing shown.
std::unique_ptr<Display> default_display(const DisplayContext& context) {
    for (const auto& backend : backends) {
        if (backend.value == nullptr) continue;
        if (backend.value == start_terminal && !context.stdout_is_terminal) continue;
        try {
            return backend.value(context);
        } catch (const DisplayError&) {
            // Not available here: try the next one.
        }
    }
    return start_headless(context);
}

}  // namespace

void check_backend_settings([[maybe_unused]] const Environment& environment) {
#if defined(RETROPC_HAVE_WINDOW)
    (void)read_window_settings(environment);
#endif
}

std::unique_ptr<Display> make_display(const DisplayContext& context) {
#if defined(RETROPC_HAVE_WINDOW)
    // A typo in a window setting is an error wherever the program shows itself.
    (void)read_window_settings(context.environment);
#endif
    if (!context.settings->display) return default_display(context);
    const Factory factory = parse_choice<Factory>("RETROPC_DISPLAY", *context.settings->display, backends);
    if (factory == nullptr) {
        const std::string name = ascii_lowercase(*context.settings->display);
        throw DisplayError("RETROPC_DISPLAY=" + name + ": this build has no " + name + " display");
    }
    return factory(context);
}

}  // namespace pc

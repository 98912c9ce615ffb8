// SPDX-License-Identifier: MIT
// RETROPC_DISPLAY as the backends' one table reads it: names in any case, a clear error
// listing them for anything else, and a named backend that cannot start never replaced.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string_view>

#include "pc/backends/registry.hpp"

namespace pc {
namespace {

std::string error_starting(const std::string& name, const char* renderer = nullptr) {
    Settings settings;
    settings.display = name;
    const DisplayContext context{"trial", &settings,
                                 [renderer](const char* variable) {
                                     if (renderer != nullptr && std::string_view(variable) == "RETROPC_RENDERER") {
                                         return std::optional<std::string>{renderer};
                                     }
                                     return std::optional<std::string>{};
                                 },
                                 false, false};
    try {
        (void)make_display(context);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "started";
}

TEST(DisplayChoice, NamesInAnyCaseStartTheirBackend) {
    EXPECT_EQ(error_starting("headless"), "started");
    EXPECT_EQ(error_starting("HeadLess"), "started");
}

TEST(DisplayChoice, AnUnknownNameListsTheBackendsAndIsShownPrintable) {
    EXPECT_EQ(error_starting("sdl"), "RETROPC_DISPLAY: unknown value \"sdl\" (valid: window, terminal, headless)");
    EXPECT_EQ(error_starting("x\x1b[2J"), "RETROPC_DISPLAY: unknown value \"x\\x1B[2J\" (valid: window, terminal, headless)");
}

TEST(DisplayChoice, TheWindowsSettingsAreCheckedWhateverTheDisplay) {
#if defined(RETROPC_HAVE_WINDOW)
    EXPECT_EQ(error_starting("headless", "gpu"),
              "RETROPC_RENDERER: unknown value \"gpu\" (valid: auto, surface, accelerated)");
    EXPECT_EQ(error_starting("headless", "SURFACE"), "started");
#else
    GTEST_SKIP() << "built without the window";
#endif
}

TEST(DisplayChoice, TheNamedTerminalWithoutOneIsAnErrorNotAFallback) {
    // The test's standard output is not a terminal under CTest.
    if (::isatty(1) == 1) GTEST_SKIP() << "standard output is a terminal here";
    EXPECT_EQ(error_starting("terminal"), "RETROPC_DISPLAY=terminal: standard output is not a terminal");
}

}  // namespace
}  // namespace pc

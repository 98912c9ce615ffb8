// SPDX-License-Identifier: MIT
// The browser display: the page's canvas is the monitor from the program's start to its
// end, each mode at its own size through a 2D context's ImageData (the page shows it 4:3,
// pixel-sharp). Supports keys typed on the canvas, Alt+Enter for full screen, the shown
// picture as an indexed PNG for the page's Save button, Pause, and the page's Stop as a
// close.
// The program runs on the page's thread: it hands the thread back to the browser once a
// refresh (poll) and in its waits (wait_for_event), never inside a drawing loop, and never
// in show_mode, present or restore, which src/web/CMakeLists.txt counts on.
#include "pc/backends/browser/browser.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pc/backends/browser/browser_keys.hpp"
#include "pc/backends/browser/browser_picture.hpp"
#include "pc/images/png.hpp"

extern "C" {
// browser.js
int retropc_browser_start();
void retropc_browser_show_mode(const char* label, int width, int height);
void retropc_browser_draw(const std::uint32_t* pixels, int width, int height);
void retropc_browser_yield(double at_least_ms_since_last);
void retropc_browser_wait(double milliseconds);
void retropc_browser_key_typed();
void retropc_browser_set_waiting(int waiting);
int retropc_browser_stop_asked();
void retropc_browser_keep_png(const std::uint8_t* bytes, std::size_t size);
void retropc_browser_toggle_full_screen();
void retropc_browser_stop();
void retropc_browser_notice(const char* text);
void retropc_browser_status(const char* text);
void retropc_browser_pace(const char* name);
void retropc_browser_keep_typed_keys(const char* script);
}

namespace pc {
namespace {

// A poll this soon after the thread came back (from a wait, a sleep or a yield) does
// not hand it back again: the browser has just had its turn.
constexpr double yield_gap_ms = 8.0;

class BrowserDisplay;
// The page shows one monitor; its Save button asks this one for the picture.
BrowserDisplay* shown_display = nullptr;

class BrowserDisplay final : public Display, public KeyHandover {
public:
    BrowserDisplay() {
        if (retropc_browser_start() == 0) throw DisplayError("browser: the page has no canvas for the monitor");
        emscripten_set_keydown_callback("!canvas", this, EM_TRUE, &BrowserDisplay::on_key_down);
        shown_display = this;
    }
    BrowserDisplay(const BrowserDisplay&) = delete;
    BrowserDisplay& operator=(const BrowserDisplay&) = delete;
    ~BrowserDisplay() override { restore(); }

    void show_mode(const MonitorMode& mode) override {
        retropc_browser_show_mode(mode.label.c_str(), mode.width, mode.height);
    }

    void present(const Monitor& monitor) override {
        keep_last_screen(monitor);
        shown_ = monitor.picture();
        shown_palette_ = monitor.palette();
        rgba_.resize(shown_.pixels().size());
        to_rgba(shown_, rgba_lookup(shown_palette_), rgba_);
        retropc_browser_draw(rgba_.data(), shown_.width(), shown_.height());
        retropc_browser_set_waiting(0);
    }

    [[nodiscard]] std::unique_ptr<InputSource> keyboard() override { return make_display_keys(*this); }

    void refresh() override { retropc_browser_yield(yield_gap_ms); }

    // For the page's Copy link, also after the program's end.
    void keep_typed_keys(const std::string& script) override { retropc_browser_keep_typed_keys(script.c_str()); }

    // The page's status line says it for a while, and its speed box follows the pace.
    bool show_notice(const std::string& text) override {
        retropc_browser_notice(text.c_str());
        return true;
    }
    bool show_status(const std::string& text) override {
        retropc_browser_status(text.c_str());
        return true;
    }
    void pace_changed(const std::string& name) override { retropc_browser_pace(name.c_str()); }

    void wait_for_event(std::span<const int> /*input_fds*/, Clock::time_point deadline) override {
        // The page has no descriptors to wait on: its keys come through the canvas.
        if (!typed_.empty()) return;
        const auto left = std::chrono::duration<double, std::milli>(deadline - std::chrono::steady_clock::now()).count();
        retropc_browser_set_waiting(1);
        retropc_browser_wait(std::max(left, 0.0));
    }

    void wait_to_keep_pace(std::span<const int> /*input_fds*/, Clock::time_point deadline) override {
        if (!typed_.empty()) return;
        const auto left = std::chrono::duration<double, std::milli>(deadline - std::chrono::steady_clock::now()).count();
        retropc_browser_wait(std::max(left, 0.0));
    }

    void restore() noexcept override {
        if (restored_) return;
        restored_ = true;
        emscripten_html5_remove_all_event_listeners();
        show_last_screen();
        keep_picture();
        shown_display = nullptr;
        retropc_browser_stop();
    }

    // Keys typed since the last call; Start or a new program on the page ends this one.
    ViewerCommands take(KeyQueue& keys) override {
        for (const Key key : typed_) keys.push(key);
        typed_.clear();
        ViewerCommands commands = std::exchange(commands_, {});
        if (retropc_browser_stop_asked() != 0) ++commands.quits;
        return commands;
    }

    // The picture on the canvas as an indexed PNG, handed to the page.
    void keep_picture() noexcept {
        if (shown_.pixels().empty()) return;
        try {
            const auto png = encode_png(shown_, shown_palette_);
            retropc_browser_keep_png(png.data(), png.size());
        } catch (const std::exception&) {
            // Nothing to save: the page says so.
        }
    }

private:
    // The last screen with something on it: a graphics screen, or a text screen that holds
    // text. A return to an empty text screen at the end (binomap's closegraph) leaves the
    // picture before it on the canvas.
    void keep_last_screen(const Monitor& monitor) {
        if (!monitor.in_graphics_mode() && !monitor.text().blank()) {
            last_screen_.reset();
            return;
        }
        if (!monitor.in_graphics_mode()) return;
        last_screen_ = monitor.picture();
        last_palette_ = monitor.palette();
    }

    void show_last_screen() {
        if (!last_screen_) return;
        shown_ = *last_screen_;
        shown_palette_ = last_palette_;
        rgba_.resize(shown_.pixels().size());
        to_rgba(shown_, rgba_lookup(shown_palette_), rgba_);
        retropc_browser_draw(rgba_.data(), shown_.width(), shown_.height());
    }

    static EM_BOOL on_key_down(int /*event_type*/, const EmscriptenKeyboardEvent* event, void* user_data) {
        auto* self = static_cast<BrowserDisplay*>(user_data);
        const BrowserModifiers modifiers{event->shiftKey != 0, event->ctrlKey != 0, event->altKey != 0,
                                         event->metaKey != 0};
        const BrowserKey key = map_browser_key(event->key, modifiers);
        // A key a PC takes as a keystroke ends a pause, as on a PC, and is not delivered.
        if (self->paused_ && key.action == BrowserKeyAction::key && event->repeat == 0) {
            self->paused_ = false;
            ++self->commands_.resumes;
            retropc_browser_key_typed();
            return EM_TRUE;
        }
        switch (key.action) {
            case BrowserKeyAction::key:
                self->typed_.push_back(key.key);  // held keys repeat, as the PC's typematic does
                retropc_browser_key_typed();
                // Browser shortcuts with Ctrl (reload, new tab) stay the browser's.
                return modifiers.ctrl ? EM_FALSE : EM_TRUE;
            case BrowserKeyAction::toggle_full_screen:
                if (event->repeat == 0) retropc_browser_toggle_full_screen();
                return EM_TRUE;
            case BrowserKeyAction::pace_slower:
            case BrowserKeyAction::pace_faster:
                if (event->repeat == 0) self->commands_.pace_steps += key.action == BrowserKeyAction::pace_faster ? 1 : -1;
                retropc_browser_key_typed();  // a wait ends, so that the pace changes at once
                return EM_TRUE;
            case BrowserKeyAction::pause:
                if (!self->paused_) ++self->commands_.pauses;
                self->paused_ = true;
                return EM_TRUE;
            case BrowserKeyAction::ignored:
                return EM_FALSE;
        }
        return EM_FALSE;
    }

    std::vector<Key> typed_;
    ViewerCommands commands_;  // since the last take
    bool paused_ = false;      // Pause pressed, and no key since
    Framebuffer shown_;
    Palette shown_palette_;
    std::vector<std::uint32_t> rgba_;
    std::optional<Framebuffer> last_screen_;  // unset: the text screen holds text
    Palette last_palette_;
    bool restored_ = false;
};

}  // namespace

std::unique_ptr<Display> make_browser_display(const DisplayContext& /*context*/) {
    return std::make_unique<BrowserDisplay>();
}

}  // namespace pc

// The page's Save button: the picture shown now, through browser.js's keep_png.
extern "C" EMSCRIPTEN_KEEPALIVE void retropc_browser_picture_png() {
    if (pc::shown_display != nullptr) pc::shown_display->keep_picture();
}

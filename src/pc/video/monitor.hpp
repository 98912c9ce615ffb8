// SPDX-License-Identifier: MIT
// The PC's screen, text mode included: the current mode, the graphics framebuffer, the
// text cells the teletype writes, and the picture a monitor would show of them. What a
// display does with the picture is the display's business.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "pc/video/adapter.hpp"
#include "pc/video/font.hpp"
#include "pc/video/framebuffer.hpp"
#include "pc/video/palette.hpp"
#include "pc/video/teletype.hpp"
#include "pc/video/text_screen.hpp"
#include "pc/video/video_mode.hpp"

namespace pc {

enum class ScreenKind { text, graphics };

// How the fitted adapter shows its text mode: the font, the cell, the picture's size.
struct TextDisplay {
    const Font* font = nullptr;
    int cell_width = 8;
    [[nodiscard]] int cell_height() const { return font->height; }
    [[nodiscard]] int width() const { return TextScreen::standard_columns * cell_width; }
    [[nodiscard]] int height() const { return TextScreen::standard_rows * cell_height(); }
};

[[nodiscard]] TextDisplay text_display_for(Adapter adapter);

struct PictureSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// The widest and the tallest of the pictures the fitted adapter shows, its text mode
// included (720x480 on VGA: text 720x400, 640x480 graphics): every mode the libraries set
// on it fits inside. A recording's logical screen.
[[nodiscard]] PictureSize largest_picture_for(Adapter adapter);

// The cursor blinks 16 refreshes on and 16 off, a refresh being 16 ms.
inline constexpr auto refresh_interval = std::chrono::milliseconds(16);
inline constexpr int cursor_blink_refreshes = 16;
enum class CursorPhase { on, off };

// The phase this long after the machine started.
[[nodiscard]] constexpr CursorPhase cursor_phase_after(std::chrono::steady_clock::duration since_start) {
    return since_start / (refresh_interval * cursor_blink_refreshes) % 2 == 0 ? CursorPhase::on : CursorPhase::off;
}

// The text cells drawn as `display` shows them into `picture` (resized to fit); the cursor,
// when on and on the screen, is its cell's two bottom lines in the cell's foreground.
void draw_text_screen(const TextScreen& cells, const TextDisplay& display, CursorPhase cursor, Framebuffer& picture);
// The same, drawing again only the cells that differ from `drawn` (what `picture` shows,
// with `drawn_cursor`) and the cells the cursor left or reached.
void redraw_text_screen(const TextScreen& cells, const TextScreen& drawn, CursorPhase drawn_cursor,
                        const TextDisplay& display, CursorPhase cursor, Framebuffer& picture);

// What a display needs to know of a mode: its kind, its size and a label for a title.
struct MonitorMode {
    ScreenKind kind = ScreenKind::text;
    int width = 0;
    int height = 0;
    std::string label;  // "text 80x25", "640x480, 16 colours"
    friend bool operator==(const MonitorMode&, const MonitorMode&) = default;
};

class Monitor {
public:
    explicit Monitor(Adapter adapter);
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;

    void set_graphics_mode(VideoMode mode);
    void set_text_mode();
    [[nodiscard]] ScreenKind kind() const { return kind_; }
    [[nodiscard]] bool in_graphics_mode() const { return kind_ == ScreenKind::graphics; }
    [[nodiscard]] const VideoMode& graphics_mode() const { return graphics_mode_; }
    [[nodiscard]] MonitorMode mode() const;

    // The graphics framebuffer (empty in text mode).
    [[nodiscard]] Framebuffer& framebuffer() { return framebuffer_; }
    [[nodiscard]] const Framebuffer& framebuffer() const { return framebuffer_; }
    // The text cells: the text screen, or the text written on the graphics screen.
    [[nodiscard]] Teletype& teletype() { return teletype_; }
    [[nodiscard]] const TextScreen& text() const { return teletype_.cells(); }
    [[nodiscard]] std::uint64_t teletype_scrolls() const { return teletype_.scrolls(); }

    // The cursor's blink phase at this refresh.
    void set_cursor_phase(CursorPhase phase) { cursor_phase_ = phase; }
    [[nodiscard]] CursorPhase cursor_phase() const { return cursor_phase_; }

    // The picture as a monitor shows it now, at the mode's own size, with its palette.
    // In text mode it is drawn from the cells, again only when they or the cursor changed.
    [[nodiscard]] const Framebuffer& picture() const;
    [[nodiscard]] const Palette& palette() const;
    // Pixels of one text cell in the picture, for displays that show text as characters.
    [[nodiscard]] int cell_width() const;
    [[nodiscard]] int cell_height() const;

private:
    TextDisplay text_display_;
    ScreenKind kind_ = ScreenKind::text;
    VideoMode graphics_mode_;
    Framebuffer framebuffer_;
    Teletype teletype_;

    CursorPhase cursor_phase_ = CursorPhase::on;

    // The text picture is a cache of the cells: drawing it changes nothing a caller sees.
    mutable Framebuffer text_picture_;
    mutable TextScreen drawn_cells_{0, 0};
    mutable CursorPhase drawn_cursor_ = CursorPhase::off;
};

}  // namespace pc

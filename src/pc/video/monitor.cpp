// SPDX-License-Identifier: MIT
#include "pc/video/monitor.hpp"

#include <algorithm>

namespace pc {

// Works out the size and look of an adapter's pictures, and keeps the current screen in one of two
// forms. In graphics mode the picture is the framebuffer itself, which the teletype is also given
// as its canvas; in text mode it is a cached image built from the teletype's cells when asked for.
// Setting a mode replaces the framebuffer and resets the teletype, and later queries for size,
// palette or cell go by the kind then in force. Text drawing compares the cells with those last
// drawn, so a cursor blink costs one cell rather than a screen.
TextDisplay text_display_for(Adapter adapter) {
    switch (adapter) {
    case Adapter::ega:
    case Adapter::ega64: return {&font_8x14(), 8};
    case Adapter::cga:
    case Adapter::ega200: return {&font_8x8(), 8};
    case Adapter::herc:
    case Adapter::egamono:
    case Adapter::pc3270: return {&font_8x14(), 9};
    case Adapter::vga:
    case Adapter::mcga:
    case Adapter::none: break;
    }
    return {&font_8x16(), 9};
}

namespace {

// The largest graphics mode each adapter has, in either library.
PictureSize largest_graphics_mode(Adapter adapter) {
    switch (adapter) {
    case Adapter::vga:
    case Adapter::mcga: return {640, 480};
    case Adapter::ega:
    case Adapter::ega64:
    case Adapter::egamono: return {640, 350};
    case Adapter::ega200:
    case Adapter::cga: return {640, 200};
    case Adapter::herc: return {720, 348};
    case Adapter::pc3270: return {720, 350};
    case Adapter::none: break;
    }
    // With no graphics mode the size is 0x0, so the maximum in largest_picture_for comes out as
    // the text picture's size.
    return {};
}

}  // namespace

PictureSize largest_picture_for(Adapter adapter) {
    const TextDisplay text = text_display_for(adapter);
    const PictureSize graphics = largest_graphics_mode(adapter);
    // Width and height are taken separately, so the result may be a size no single mode has. On
    // herc, text is 720x350 and graphics 720x348, giving 720x350.
    return {std::max(text.width(), graphics.width), std::max(text.height(), graphics.height)};
}

namespace {

// A wrap held back leaves the cursor past the last column; it shows on the last one.
TextPlace shown_cursor(const TextScreen& cells) {
    return {cells.cursor().row, std::min(cells.cursor().column, cells.columns() - 1)};
}

void draw_cell(const TextScreen& cells, const TextDisplay& display, CursorPhase cursor, TextPlace at,
               Framebuffer& picture) {
    const TextCell cell = cells.at(at);
    const int cell_height = display.cell_height();
    const int left = at.column * display.cell_width;
    const int top = at.row * cell_height;
    const auto foreground = static_cast<std::uint8_t>(foreground_of(cell.attribute));
    draw_glyph(picture, *display.font, display.cell_width, left, top, cell.code, foreground,
               static_cast<std::uint8_t>(background_of(cell.attribute)));
    // The glyph has just repainted the whole cell, background included, so returning here also
    // erases a cursor drawn there earlier.
    if (cursor == CursorPhase::off || shown_cursor(cells) != at) return;
    for (int y = top + cell_height - 2; y < top + cell_height; ++y) {
        for (int x = left; x < left + display.cell_width; ++x) picture.set(x, y, foreground);
    }
}

}  // namespace

void draw_text_screen(const TextScreen& cells, const TextDisplay& display, CursorPhase cursor, Framebuffer& picture) {
    if (picture.width() != display.width() || picture.height() != display.height()) {
        picture = Framebuffer(display.width(), display.height());
    }
    for (int row = 0; row < cells.rows(); ++row) {
        for (int column = 0; column < cells.columns(); ++column) draw_cell(cells, display, cursor, {row, column}, picture);
    }
}

void redraw_text_screen(const TextScreen& cells, const TextScreen& drawn, CursorPhase drawn_cursor,
                        const TextDisplay& display, CursorPhase cursor, Framebuffer& picture) {
    // After a change of size the old cells no longer say what the picture holds, so everything is
    // drawn. An empty picture takes this path too.
    if (picture.width() != display.width() || picture.height() != display.height() || drawn.rows() != cells.rows() ||
        drawn.columns() != cells.columns()) {
        draw_text_screen(cells, display, cursor, picture);
        return;
    }
    const TextPlace was = shown_cursor(drawn);
    const TextPlace now = shown_cursor(cells);
    for (int row = 0; row < cells.rows(); ++row) {
        for (int column = 0; column < cells.columns(); ++column) {
            const TextPlace at{row, column};
            const bool cursor_here = at == was || at == now;
            // An unchanged cell is still redrawn if the cursor left it, reached it or changed
            // phase on it. Moving from column 3 to 4 over blanks redraws both cells; a blink in
            // place redraws one.
            if (cells.at(at) == drawn.at(at) && !(cursor_here && (was != now || cursor != drawn_cursor))) continue;
            draw_cell(cells, display, cursor, at, picture);
        }
    }
}

Monitor::Monitor(Adapter adapter) : text_display_(text_display_for(adapter)) {}

void Monitor::set_graphics_mode(VideoMode mode) {
    // The mode is stored first because the framebuffer's size and the font below are read from the
    // stored copy.
    graphics_mode_ = std::move(mode);
    framebuffer_ = Framebuffer(graphics_mode_.width, graphics_mode_.height);
    kind_ = ScreenKind::graphics;
    const Font& font = graphics_mode_.font != nullptr ? *graphics_mode_.font : font_8x8();
    // The canvas points at the framebuffer member, whose address stays the same when a later mode
    // assigns a new framebuffer to it.
    teletype_.reset(graphics_mode_.text_columns, graphics_mode_.text_rows,
                    GlyphCanvas{&framebuffer_, &font, graphics_mode_.cell_width});
}

void Monitor::set_text_mode() {
    kind_ = ScreenKind::text;
    framebuffer_ = Framebuffer();
    teletype_.reset(TextScreen::standard_columns, TextScreen::standard_rows, std::nullopt);
}

MonitorMode Monitor::mode() const {
    if (kind_ == ScreenKind::graphics) {
        return {kind_, graphics_mode_.width, graphics_mode_.height, graphics_mode_.label()};
    }
    return {kind_, text_display_.width(), text_display_.height(),
            "text " + std::to_string(text().columns()) + "x" + std::to_string(text().rows())};
}

const Framebuffer& Monitor::picture() const {
    if (kind_ == ScreenKind::graphics) return framebuffer_;
    // Zero width marks a picture never drawn. The remembered cells and phase are updated only
    // after the redraw, which needs the old ones to find the differences.
    if (text_picture_.width() == 0 || cursor_phase_ != drawn_cursor_ || !(text() == drawn_cells_)) {
        redraw_text_screen(text(), drawn_cells_, drawn_cursor_, text_display_, cursor_phase_, text_picture_);
        drawn_cells_ = text();
        drawn_cursor_ = cursor_phase_;
    }
    return text_picture_;
}

const Palette& Monitor::palette() const {
    return kind_ == ScreenKind::graphics ? graphics_mode_.palette : standard_palette();
}

int Monitor::cell_width() const {
    return kind_ == ScreenKind::graphics ? graphics_mode_.cell_width : text_display_.cell_width;
}

int Monitor::cell_height() const {
    if (kind_ == ScreenKind::text) return text_display_.cell_height();
    // The 8 is the height of the 8x8 font that set_graphics_mode falls back to when the mode names
    // none; the two must agree.
    return graphics_mode_.font != nullptr ? graphics_mode_.font->height : 8;
}

}  // namespace pc

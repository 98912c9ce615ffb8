// Console text drawn on a graphics screen, as the video BIOS's teletype output does: a
// cursor from the top-left, the mode's font, wrapping and scrolling. Not the terminal's.
#pragma once

#include <string_view>

#include "pc/framebuffer.hpp"
#include "pc/video_mode.hpp"

namespace console {

class ScreenText {
public:
    // Back to the top-left corner, as setting a video mode does.
    void home() { column_ = row_ = 0; }
    // Draws `text` at the cursor in the mode's highest colour on colour 0. '\n' starts a
    // new line at its left end, '\r' goes to the left end, '\b' one cell back, '\t' to the
    // next multiple of 8; '\a' is silent.
    void write(std::string_view text, pc::Framebuffer& screen, const pc::VideoMode& mode);

    [[nodiscard]] int column() const { return column_; }
    [[nodiscard]] int row() const { return row_; }

private:
    void put(unsigned char code, pc::Framebuffer& screen, const pc::VideoMode& mode);
    void new_line(pc::Framebuffer& screen, const pc::VideoMode& mode);
    void back(const pc::VideoMode& mode);

    int column_ = 0;
    int row_ = 0;
};

// The font text on this mode's screen is drawn in.
[[nodiscard]] const pc::Font& font_of(const pc::VideoMode& mode);

}  // namespace console

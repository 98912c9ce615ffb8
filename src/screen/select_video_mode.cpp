// SPDX-License-Identifier: MIT
// The adapter menu. Every key that is not one of the four is read and dropped.
#include "screen/select_video_mode.hpp"

namespace screen {

void select_video_mode(Single& screen_mode) {
    clear_screen();
    print_line("Select Video mode");
    print_line("C - CGA");
    print_line("E - EGA");
    print_line("H - Hercules");
    print_line("V - VGA");
    for (;;) {
        const KeyText menu_key = read_key();
        if (text_equal(menu_key, "")) { end_if_no_key_can_come(); continue; }  // the key could never come
        if (text_equal(menu_key, "c")) {
            screen_mode = 2;
        } else if (text_equal(menu_key, "e")) {
            screen_mode = 9;
        } else if (text_equal(menu_key, "h")) {
            screen_mode = 3;
        } else if (text_equal(menu_key, "v")) {
            screen_mode = 12;
        } else {
            continue;
        }
        break;
    }
    set_screen_mode(to_int16(screen_mode));
}

}  // namespace screen

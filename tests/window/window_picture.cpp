// SPDX-License-Identifier: MIT
// Shows, in the window, every adapter's text screen and every graphics mode the libraries
// set (each size and palette once), in turn, filled with a pattern that tells the scalings apart: bands of every colour one to
// five pixels wide, a one-pixel checkerboard, rings, and text. A key typed into the
// window shows the next; after the last it ends. Prints one line a picture at the start:
// the window's title while it shows it.
// usage: window_picture
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "graphics/screen_mode.hpp"
#include "graphics/standard_drivers.hpp"
#include "pc/backends/window/window.hpp"
#include "pc/video/monitor.hpp"
#include "screen/screen_modes.hpp"

namespace {

// One picture of the tour: the adapter to build the monitor for and, for a graphics picture, the
// mode to set on it.
struct Shown {
    pc::Adapter adapter;
    std::optional<pc::VideoMode> mode;  // none: the text screen
    // Colour number of the caption written over a graphics pattern. Text screens keep the default,
    // which is not read for them.
    std::uint8_t foreground = 1;
};

// Two modes count as the same picture when size and palette agree, whichever adapter or driver
// they came from.
bool same_picture(const pc::VideoMode& a, const pc::VideoMode& b) {
    return a.width == b.width && a.height == b.height && a.palette == b.palette;
}

// Gathers text screens and graphics modes in separate lists, so that all the text screens come
// first in the tour.
std::vector<Shown> every_picture() {
    std::vector<Shown> pictures;
    std::vector<Shown> modes;
    // Keeps the first of several equal pictures, along with its adapter and foreground.
    // Dereferencing known.mode relies on modes holding only entries that were added with a mode.
    const auto add_mode = [&](pc::Adapter adapter, const pc::VideoMode& mode, std::uint8_t foreground) {
        for (const Shown& known : modes) {
            if (same_picture(*known.mode, mode)) return;
        }
        modes.push_back({adapter, mode, foreground});
    };
    for (const auto& named : pc::adapter_names()) {
        if (named.adapter == pc::Adapter::none) continue;
        pictures.push_back({named.adapter, std::nullopt});
        // A number for which graphics_mode_for gives no mode on this adapter is skipped.
        for (const int number : {2, 3, 9, 12}) {
            if (const auto mode = screen::graphics_mode_for(number, named.adapter)) {
                add_mode(named.adapter, mode->video, mode->default_foreground);
            }
        }
    }
    // Runs after the screen modes, so a driver mode with a size and palette already listed is
    // dropped. The caption takes the highest colour number, for instance 15 in a mode of 16
    // colours.
    for (const auto& driver : graphics::standard_drivers()) {
        for (const auto& mode : driver.modes) {
            const pc::VideoMode video = graphics::video_mode_for(mode);
            add_mode(pc::Adapter::vga, video, static_cast<std::uint8_t>(video.colours() - 1));
        }
    }
    pictures.insert(pictures.end(), modes.begin(), modes.end());
    return pictures;
}

// Fills the screen in three horizontal bands, each a third of the height. The count of colours
// must be at least 1, since it is used as a divisor.
void draw_pattern(pc::Framebuffer& screen, int colours) {
    const int width = screen.width();
    const int height = screen.height();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int colour = 0;
            if (y < height / 3) {
                // The stripe width changes every 64 pixels and runs from 1 to 5: x = 0 to 63 gives
                // one-pixel stripes, x = 64 and 65 both give 32, and at x = 320 the width is back
                // to 1.
                colour = x / (1 + x / 64 % 5) % colours;
            } else if (y < 2 * height / 3) {
                // Pixels with an odd x + y take the highest colour. The even ones are 0, except on
                // diagonals 34 pixels apart, where an even sum is also divisible by 17. The 1 %
                // colours stays in range even with a single colour.
                colour = ((x ^ y) & 1) != 0 ? colours - 1 : (x + y) % 17 == 0 ? 1 % colours : 0;
            } else {
                // Elliptical rings around the top left corner. With 16 colours, x = 0 and y = 320
                // give 307200 / 97 = 3167, and 3167 % 16 = 15.
                colour = (x * x + 3 * y * y) / 97 % colours;
            }
            screen.set(x, y, static_cast<std::uint8_t>(colour));
        }
    }
}

void draw_text_screen(pc::Teletype& teletype) {
    teletype.write("Select Video mode\n", pc::light_grey_on_black);
    for (std::uint8_t attribute = 1; attribute < 16; ++attribute) {
        // The low four bits are the foreground and the high ones its complement as background:
        // attribute 1 gives 0xE1, 15 gives 0x0F. The two add up to 15, so they are never equal and
        // the text stays readable.
        teletype.write(" Colour " + std::to_string(attribute) + " ", static_cast<std::uint8_t>(attribute | (15 - attribute) << 4));
    }
    std::string boxes("\n");
    // Shades, box drawing and block characters of code page 437, whose joins show up uneven
    // scaling.
    for (int c = 0xB0; c <= 0xDF; ++c) boxes += static_cast<char>(c);
    teletype.write(boxes + "\n", 0x1E);
    teletype.write("The quick brown fox jumps over the lazy dog. 0123456789 ?", 0x07);
}

}  // namespace

int main() {
    const std::vector<Shown> pictures = every_picture();
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // A throwaway monitor, built only to learn the label of its mode. All labels are printed
        // before the window opens.
        pc::Monitor monitor(pictures[i].adapter);
        if (pictures[i].mode) monitor.set_graphics_mode(*pictures[i].mode);
        labels.push_back(std::to_string(i + 1) + " " +
                         (pictures[i].mode ? std::string() : std::string(pc::adapter_name(pictures[i].adapter)) + " ") +
                         monitor.mode().label);
        std::cout << "picture - " << labels.back() << "\n";
    }
    // The program now waits for keys, so a reader on a pipe might otherwise not see the titles
    // until it ends.
    std::cout.flush();

    pc::Settings settings;
    const pc::DisplayContext context{"picture", &settings, pc::process_environment(), false, false};
    try {
        const auto display = pc::make_window_display(context);
        const auto keys = display->keyboard();
        // Lives across pictures: one key is taken per picture, and keys typed ahead move on
        // through the following ones.
        pc::KeyQueue typed;
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            pc::Monitor monitor(pictures[i].adapter);
            if (!pictures[i].mode) {
                draw_text_screen(monitor.teletype());
            } else {
                monitor.set_graphics_mode(*pictures[i].mode);
                draw_pattern(monitor.framebuffer(), pictures[i].mode->colours());
                monitor.teletype().write("Scaled 4:3, sharp or smooth", pictures[i].foreground);
            }
            // A copy, so that the numbered label can replace the monitor's own as the window
            // title.
            pc::MonitorMode shown = monitor.mode();
            shown.label = labels[i];
            display->show_mode(shown);
            display->present(monitor);
            for (;;) {
                display->refresh();
                // Polling comes before the pop because it fills the queue; a quit request wins
                // over keys already waiting.
                if (keys->poll(typed).quits > 0) return 0;
                if (typed.pop()) break;
                const int fd = keys->wait_fd();
                // A negative descriptor means there is none to watch, so the list passed has
                // length 0. The one-second limit brings the loop back to refresh even without
                // events.
                display->wait_for_event({&fd, fd >= 0 ? 1u : 0u}, std::chrono::steady_clock::now() + std::chrono::seconds(1));
            }
        }
        display->restore();
    } catch (const pc::DisplayError& error) {
        std::fprintf(stderr, "window_picture: %s\n", error.what());
        return 2;
    }
    return 0;
}

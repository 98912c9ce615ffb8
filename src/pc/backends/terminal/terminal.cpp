// SPDX-License-Identifier: MIT
// The terminal backend: graphics modes in the alternate screen, as kitty graphics (our
// PNG) or sixel where the terminal says it has them, else Unicode quadrant blocks (half
// blocks on the Linux console) in 24-bit or 256 colours; blocks always under tmux and
// screen. Text written on the graphics screen stands over the blocks as real characters.
// A 4:3 picture, only changed cells sent, at most 20 frames a second, redrawn whole after
// a resize or a stop. What a viewer's key did (F12) stands on the last row for a while,
// and the PC's state (paused, ended) stands there until it changes.
// Keys come from the core's terminal source, not from here.
#include "pc/backends/terminal/terminal.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "pc/backends/terminal/any_ink.hpp"
#include "pc/backends/terminal/kitty.hpp"
#include "pc/backends/terminal/sixel.hpp"
#include "pc/backends/terminal/terminal_blocks.hpp"
#include "pc/backends/terminal/terminal_probe.hpp"
#include "pc/backends/terminal/terminal_text.hpp"
#include "pc/host/printable.hpp"
#include "pc/host/signals.hpp"
#include "pc/host/terminal_mode.hpp"
#include "pc/host/wait_readable.hpp"
#include "pc/images/png.hpp"
#include "pc/input/terminal_keys.hpp"

namespace pc {
namespace {

constexpr auto frame_interval = std::chrono::milliseconds(50);
constexpr auto probe_timeout = std::chrono::milliseconds(250);
constexpr double picture_aspect = 4.0 / 3.0;
constexpr int kitty_image_id = 1;

// Alternate screen, cursor hidden, no line wrap (the last cell must not scroll), paste
// marked, a clean screen.
constexpr std::string_view enter_sequence = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[?2004h\x1b[0m\x1b[2J";
constexpr std::string_view leave_sequence = "\x1b[0m\x1b[2J\x1b[?2004l\x1b[?7h\x1b[?25h\x1b[?1049l";

enum class Renderer { kitty, sixel, blocks };

struct TerminalCapabilities {
    Renderer renderer = Renderer::blocks;
    BlockShape shape = BlockShape::quadrants;
    ColourDepth depth = ColourDepth::indexed_256;
    int probed_pixel_width = 0;  // the text area's pixels from CSI 14 t, when asked
    int probed_pixel_height = 0;
};

struct TerminalSize {
    int columns = 80, rows = 24;
    int pixel_width = 0, pixel_height = 0;  // 0: unknown
};

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool under_multiplexer() {
    const std::string term = environment("TERM");
    return !environment("TMUX").empty() || !environment("STY").empty() || term.starts_with("screen") ||
           term.starts_with("tmux");
}

TerminalSize query_size(const TerminalCapabilities& capabilities) {
    TerminalSize size;
    winsize window{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) == 0 && window.ws_col > 0 && window.ws_row > 0) {
        size.columns = window.ws_col;
        size.rows = window.ws_row;
        size.pixel_width = window.ws_xpixel;
        size.pixel_height = window.ws_ypixel;
    }
    if (size.pixel_width == 0 || size.pixel_height == 0) {
        size.pixel_width = capabilities.probed_pixel_width;
        size.pixel_height = capabilities.probed_pixel_height;
    }
    return size;
}

// Writes everything, holding Ctrl+Z back meanwhile so that a stop never cuts a frame
// in two and leaves its tail on the normal screen.
void write_out(std::string_view bytes) {
    sigset_t stop_signals, previous;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTSTP);
    ::pthread_sigmask(SIG_BLOCK, &stop_signals, &previous);
    while (!bytes.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;  // the terminal went away; nothing to hand back to
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

class TerminalDisplay final : public Display {
public:
    TerminalDisplay(TerminalCapabilities capabilities, std::string typed) : capabilities_(capabilities), typed_(std::move(typed)) {}

    // Text mode is the terminal itself, written to by the core; graphics modes are drawn
    // on the alternate screen.
    void show_mode(const MonitorMode& mode) override {
        if (mode.kind == ScreenKind::text) {
            leave_graphics();
            return;
        }
        if (!in_graphics_) {
            std::fflush(stdout);  // text written before belongs to the normal screen
            write_out(enter_sequence);
            set_restore_sequence(leave_bytes());
            in_graphics_ = true;
        }
        size_ = query_size(capabilities_);
        sent_.reset();
        dirty_ = false;
    }

    void present(const Monitor& monitor) override {
        if (!in_graphics_ || !monitor.in_graphics_mode()) return;
        latest_ = monitor.framebuffer();
        latest_palette_ = monitor.palette();
        latest_text_ = monitor.text();
        latest_geometry_ = {latest_.width(), latest_.height(), monitor.cell_width(), monitor.cell_height()};
        dirty_ = true;
        send_if_due(std::chrono::steady_clock::now());
    }

    // On the alternate screen the notice stands on the last row, over the picture, and the
    // picture is drawn whole again when its time is up. In text mode the terminal is the
    // program's own: the machine says it on standard error, as any command says things.
    bool show_notice(const std::string& text) override {
        if (!in_graphics_) return false;
        notice_ = printable(text).substr(0, static_cast<std::size_t>(std::max(size_.columns - 2, 1)));
        notice_until_ = std::chrono::steady_clock::now() + notice_time;
        write_out(notice_bytes());
        return true;
    }

    // The state on the last row, like a notice but for as long as it lasts.
    bool show_status(const std::string& text) override {
        if (!in_graphics_) return false;
        if (text.empty()) {
            status_.reset();
        } else {
            status_ = printable(text).substr(0, static_cast<std::size_t>(std::max(size_.columns - 2, 1)));
        }
        redraw_all();
        return true;
    }

    // A text screen is the terminal's own and stays after the end anyway.
    [[nodiscard]] std::optional<std::string> hold_words(bool graphics) const override {
        if (!graphics || !in_graphics_) return std::nullopt;
        return "a key closes it";
    }

    // Keys typed while the terminal was being asked: they were typed first.
    [[nodiscard]] std::unique_ptr<InputSource> keyboard() override { return make_typed_source(std::move(typed_)); }

    void refresh() override {
        if (take_terminal_continued()) {
            if (in_graphics_) {
                write_out(enter_sequence);  // the stop left the alternate screen
                redraw_all();
            }
        }
        if (take_terminal_resized()) {
            size_ = query_size(capabilities_);
            if (in_graphics_) {
                write_out("\x1b[0m\x1b[2J");
                redraw_all();
            }
        }
        const auto now = std::chrono::steady_clock::now();
        if (notice_ && now >= notice_until_) {
            notice_.reset();
            if (in_graphics_) redraw_all();
        }
        send_if_due(now);
    }

    void wait_for_event(std::span<const int> input_fds, Clock::time_point deadline) override {
        if (dirty_ && in_graphics_) deadline = std::min(deadline, last_send_ + frame_interval);
        // A resize or a continue interrupts the wait, so the redraw is not late.
        if (terminal_change_pending()) return;
        wait_readable(input_fds, deadline);
    }

    void restore() noexcept override {
        if (!in_graphics_) return;
        try {
            write_out(leave_bytes());
        } catch (...) {
            // Nothing more can be done on the way out; the restore sequence is still set.
            return;
        }
        set_restore_sequence("");
        in_graphics_ = false;
    }

private:
    void leave_graphics() {
        notice_.reset();
        status_.reset();
        if (!in_graphics_) return;
        write_out(leave_bytes());
        set_restore_sequence("");
        in_graphics_ = false;
        dirty_ = false;
    }

    [[nodiscard]] std::string leave_bytes() const {
        std::string bytes;
        if (capabilities_.renderer == Renderer::kitty) bytes += kitty_delete(kitty_image_id);
        bytes += leave_sequence;
        return bytes;
    }

    void redraw_all() {
        sent_.reset();
        if (latest_.width() > 0) dirty_ = true;
        last_send_ = Clock::time_point{};
        send_if_due(std::chrono::steady_clock::now());
    }

    void send_if_due(Clock::time_point now) {
        if (!dirty_ || !in_graphics_ || now < last_send_ + frame_interval) return;
        dirty_ = false;
        last_send_ = now;
        // The notice again over the rows just drawn.
        write_out(notice_ || status_ ? render() + notice_bytes() : render());
    }

    // The last row: the notice while it lasts, else the state.
    [[nodiscard]] std::string notice_bytes() const {
        const std::string& text = notice_ ? *notice_ : *status_;
        return "\x1b[" + std::to_string(size_.rows) + ";1H\x1b[0;7m " + text + " \x1b[0m";
    }

    [[nodiscard]] std::string render() {
        switch (capabilities_.renderer) {
            case Renderer::kitty: return render_kitty();
            case Renderer::sixel: return render_sixel();
            case Renderer::blocks: break;
        }
        return render_blocks();
    }

    [[nodiscard]] double cell_aspect() const {
        if (size_.pixel_width <= 0 || size_.pixel_height <= 0) return 2.0;
        return (double(size_.pixel_height) / size_.rows) / (double(size_.pixel_width) / size_.columns);
    }

    [[nodiscard]] std::string move_to(const CellArea& area) const {
        return "\x1b[" + std::to_string(area.top + 1) + ";" + std::to_string(area.left + 1) + "H";
    }

    std::string render_blocks() {
        const CellArea area = fit_area(size_.columns, size_.rows, cell_aspect(), picture_aspect);
        const Framebuffer blocks = reduce_any_ink(latest_, area.columns * blocks_across(capabilities_.shape),
                                                  area.rows * blocks_down(capabilities_.shape));
        CellGrid grid = block_cells(blocks, latest_palette_, capabilities_.shape);
        overlay_text(grid, latest_text_, latest_geometry_, latest_palette_);
        const bool same_place = sent_ && sent_area_ == area;
        std::string bytes = same_place ? "" : "\x1b[0m\x1b[2J";
        bytes += draw_cells(grid, same_place ? &*sent_ : nullptr, area, capabilities_.depth);
        sent_ = std::move(grid);
        sent_area_ = area;
        return bytes;
    }

    std::string render_kitty() {
        const CellArea area = fit_area(size_.columns, size_.rows, cell_aspect(), picture_aspect);
        const auto png = encode_png(latest_, latest_palette_);
        return move_to(area) + encode_kitty(png, KittyPlacement{kitty_image_id, area.columns, area.rows});
    }

    std::string render_sixel() {
        // One row short of the bottom: a sixel image that reaches it scrolls the screen.
        const CellArea area = fit_area(size_.columns, std::max(size_.rows - 1, 1), cell_aspect(), picture_aspect);
        const int cell_width = std::max(size_.pixel_width / size_.columns, 1);
        const int cell_height = std::max(size_.pixel_height / size_.rows, 1);
        const Framebuffer image = reduce_any_ink(latest_, area.columns * cell_width, area.rows * cell_height);
        return move_to(area) + encode_sixel(image, latest_palette_);
    }

    TerminalCapabilities capabilities_;
    std::string typed_;
    TerminalSize size_;
    bool in_graphics_ = false;
    bool dirty_ = false;
    Framebuffer latest_;
    Palette latest_palette_;
    TextScreen latest_text_{0, 0};  // text on the picture, shown as characters by the blocks
    TextGeometry latest_geometry_;
    Clock::time_point last_send_{};
    std::optional<std::string> notice_;  // what a viewer's key did, until notice_until_
    std::optional<std::string> status_;  // paused, ended: until it changes
    Clock::time_point notice_until_{};
    std::optional<CellGrid> sent_;  // the cells on the terminal now, for the block renderer
    CellArea sent_area_;
};

TerminalCapabilities choose_capabilities(const DisplayContext& context, std::string& typed) {
    TerminalCapabilities capabilities;
    const std::string colour_term = environment("COLORTERM");
    if (colour_term == "truecolor" || colour_term == "24bit") capabilities.depth = ColourDepth::direct;
    if (environment("TERM") == "linux") capabilities.shape = BlockShape::half_blocks;  // its font has no quadrants
    if (under_multiplexer() || !context.stdin_is_terminal) return capabilities;

    winsize window{};
    const bool pixels_known = ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) == 0 && window.ws_xpixel > 0 &&
                              window.ws_ypixel > 0;
    const TerminalReplies replies = probe_terminal(STDIN_FILENO, STDOUT_FILENO, !pixels_known, probe_timeout);
    typed = replies.typed;
    capabilities.probed_pixel_width = replies.pixel_width;
    capabilities.probed_pixel_height = replies.pixel_height;
    const bool pixels = pixels_known || (replies.pixel_width > 0 && replies.pixel_height > 0);
    if (replies.kitty_graphics) {
        capabilities.renderer = Renderer::kitty;
    } else if (replies.sixel && pixels) {
        capabilities.renderer = Renderer::sixel;
    }
    return capabilities;
}

}  // namespace

std::unique_ptr<Display> make_terminal_display(const DisplayContext& context) {
    if (::isatty(STDOUT_FILENO) != 1) throw DisplayError("RETROPC_DISPLAY=terminal: standard output is not a terminal");
    std::string typed;
    const TerminalCapabilities capabilities = choose_capabilities(context, typed);
    install_terminal_signal_handlers();
    return std::make_unique<TerminalDisplay>(capabilities, std::move(typed));
}

}  // namespace pc

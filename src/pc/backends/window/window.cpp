// SPDX-License-Identifier: MIT
// The window backend: an SDL2 window that is the monitor, from the program's start to its
// end: the text screen, each graphics mode, the text screen again. Supports aspect 4:3 or
// square, sharp, integer or smooth scaling, resizing, HiDPI, Alt+Enter for desktop full
// screen, Print Screen, F12 (recordings), Pause, notices in the title, and closing to quit.
// Draws with SDL's accelerated renderer where a GPU would, else through the window's
// surface on the CPU (RETROPC_RENDERER forces either); the same picture both ways.
// One thread of its own owns SDL (window, renderer, events); the program's thread only
// hands over frames and takes keys, so presentation never blocks the program.
#include "pc/backends/window/window.hpp"

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "pc/backends/window/window_gpu.hpp"
#include "pc/backends/window/window_keys.hpp"
#include "pc/backends/window/window_surface.hpp"
#include "pc/backends/window/window_view.hpp"
#include "pc/host/wait_readable.hpp"

namespace pc {
namespace {

// ---------------------------------------------------------------- the X server's end

// Xlib ends the process itself when its connection breaks, on whichever thread noticed,
// and each thread that touches the connection after says so again. Instead the first to
// notice says it to the program's thread and stops there, as does any later one: the
// program ends through its normal end, with one message.
struct LostConnection {
    std::atomic<bool> lost{false};
    std::atomic<int> wake_fd{-1};  // the program's thread waits on it
};
LostConnection x_connection;

[[noreturn]] int on_x_connection_lost(void* /*display*/) {
    if (!x_connection.lost.exchange(true)) {
        const char byte = 1;
        (void)!::write(x_connection.wake_fd.load(), &byte, 1);
    }
    for (;;) ::pause();
}

// SDL loads Xlib itself, so its handler is set through the library SDL loaded.
void watch_x_connection() {
    void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr) return;  // not on X
    using Handler = int (*)(void*);
    using SetHandler = Handler (*)(Handler);
    if (auto* set = reinterpret_cast<SetHandler>(::dlsym(xlib, "XSetIOErrorHandler"))) set(on_x_connection_lost);
    ::dlclose(xlib);
}

// ---------------------------------------------------------------- what the threads share

struct Frame {
    Extent size;
    std::vector<std::uint8_t> pixels;
    ArgbLookup lookup{};
};

struct WindowRequest {
    std::string title;
    Extent mode;
};

// Everything both threads touch, always under `mutex`. Frames are swapped, not copied,
// so the lock is held for moments only.
struct Mailbox {
    std::mutex mutex;
    std::condition_variable wake_sdl;      // the SDL thread waits here while it has no window
    std::condition_variable window_ready;  // the program waits here for a window to open

    // program -> SDL thread
    std::optional<WindowRequest> open;
    bool stop = false;
    bool frame_ready = false;
    Frame frame;
    std::uint64_t opens_asked = 0;
    std::optional<std::string> notice;  // for the title, a while
    std::optional<std::string> status;  // for the title in place of the mode, till the next

    // SDL thread -> program
    std::uint64_t opens_answered = 0;
    std::string open_error;
    std::vector<Key> keys;
    ViewerCommands commands;
    bool signalled = false;  // a byte is in the pipe the program waits on
    // Set with the keys, read by the program's key checks without taking the lock.
    std::atomic<bool> keys_waiting{false};

    // SDL's own queue is the SDL thread's wake-up while it has a window.
    bool sdl_running = false;
    bool wake_pushed = false;
};

// What the SDL thread takes from the mailbox in one go.
struct Requests {
    bool stop = false;
    std::optional<WindowRequest> open;
    bool frame = false;
    std::optional<std::string> notice;
    std::optional<std::string> status;
};

// Platform input of one batch of SDL events, handed to the program together.
struct Input {
    std::vector<Key> keys;
    ViewerCommands commands;
    [[nodiscard]] bool empty() const { return keys.empty() && commands == ViewerCommands{}; }
};

// ---------------------------------------------------------------- the SDL side

struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
template <typename T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

std::string sdl_error() { return SDL_GetError(); }

// The window and what draws into it. Lives on the SDL thread only.
class SdlWindow {
public:
    SdlWindow(Scaling scaling, Aspect aspect, Renderer renderer) : scaling_(scaling), aspect_(aspect), renderer_choice_(renderer) {}

    [[nodiscard]] bool is_open() const { return window_ != nullptr; }

    // Opens the window, or retitles (and resizes for a new shape) the one that is open.
    // Returns why it could not, or nothing.
    std::optional<std::string> open(const WindowRequest& request) {
        const Extent size = initial_window_size(request.mode, aspect_, desktop_size());
        title_ = request.title;
        if (window_) {
            SDL_SetWindowTitle(window_.get(), shown_title().c_str());
            const bool full_screen = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
            if (!full_screen && size != window_size_) SDL_SetWindowSize(window_.get(), size.width, size.height);
            window_size_ = size;
            return std::nullopt;
        }
        window_.reset(SDL_CreateWindow(shown_title().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                       size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
        if (!window_) return "cannot create a window: " + sdl_error();
        window_size_ = size;
        SDL_SetWindowMinimumSize(window_.get(), 64, 48);
        SDL_StartTextInput();
        if (draws_through_surface()) {
            surface_.emplace(window_.get(), scaling_, aspect_);
            return std::nullopt;
        }
        // No vsync: frames come at most once a refresh anyway, and a present that waits for
        // the screen would hold back the keys typed meanwhile (this thread handles both).
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
        if (!renderer_) {
            const std::string why = "cannot draw into the window: " + sdl_error();
            close();
            return why;
        }
        return std::nullopt;
    }

    // The title says `text` after the mode until `until`.
    void show_notice(std::string text, std::chrono::steady_clock::time_point until) {
        notice_ = std::move(text);
        notice_until_ = until;
        if (window_) SDL_SetWindowTitle(window_.get(), shown_title().c_str());
    }

    // The title says `text` in place of the mode (the PC paused, the program ended); ""
    // gives the mode back.
    void show_status(std::string text) {
        status_ = std::move(text);
        if (window_) SDL_SetWindowTitle(window_.get(), shown_title().c_str());
    }

    // The title without the notice once its time is up.
    void expire_notice(std::chrono::steady_clock::time_point now) {
        if (!notice_ || now < notice_until_) return;
        notice_.reset();
        if (window_) SDL_SetWindowTitle(window_.get(), shown_title().c_str());
    }

    // How long an event wait may last before the notice must go: -1 for as long as it takes.
    [[nodiscard]] int notice_wait_ms(std::chrono::steady_clock::time_point now) const {
        if (!notice_) return -1;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(notice_until_ - now).count();
        return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
    }

    // Lets go of the window without destroying it, for the end of the process.
    void abandon() {
        (void)prescaled_.release();
        (void)stream_.release();
        (void)renderer_.release();
        (void)window_.release();
    }

    void close() {
        surface_.reset();
        uploaded_ = Frame{};
        prescaled_.reset();
        stream_.reset();
        renderer_.reset();
        window_.reset();
        stream_size_ = {};
        prescaled_size_ = {};
    }

    // A new frame shown.
    void show_frame(const Frame& frame) {
        if (surface_) {
            surface_->show(frame.size, frame.pixels, frame.lookup);
            return;
        }
        upload(frame);
        render();
    }

    // A new frame into the streaming texture, through the palette.
    void upload(const Frame& frame) {
        if (!renderer_ || frame.size.width <= 0 || frame.size.height <= 0) return;
        if (!stream_ || frame.size != stream_size_) {
            stream_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                            frame.size.width, frame.size.height));
            stream_size_ = stream_ ? frame.size : Extent{};
            uploaded_ = Frame{};
            prescaled_.reset();
            prescaled_size_ = {};
            if (!stream_) return;
        }
        // Only the rows that changed since the last upload go to the texture: a blinking
        // cursor or a few new points cost a band, not the whole picture.
        const auto [first, last] = changed_rows(frame);
        if (first > last) return;
        const SDL_Rect band{0, first, frame.size.width, last - first + 1};
        void* texels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(stream_.get(), &band, &texels, &pitch) != 0) return;
        const std::size_t width = static_cast<std::size_t>(frame.size.width);
        for (int y = first; y <= last; ++y) {
            auto* out =
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(texels) + std::ptrdiff_t(y - first) * pitch);
            to_argb({frame.pixels.data() + std::size_t(y) * width, width}, frame.lookup, out);
        }
        SDL_UnlockTexture(stream_.get());
        uploaded_ = frame;
    }

    // The first and last rows of `frame` that differ from what the texture holds; all of
    // them for a new texture or palette, none (first > last) for the same picture.
    [[nodiscard]] std::pair<int, int> changed_rows(const Frame& frame) const {
        if (uploaded_.size != frame.size || uploaded_.lookup != frame.lookup || uploaded_.pixels.size() != frame.pixels.size()) {
            return {0, frame.size.height - 1};
        }
        return pc::changed_rows(frame.size, frame.pixels, uploaded_.pixels);
    }

    void render() {
        if (surface_) surface_->redraw();
        if (!renderer_) return;
        int output_width = 0;
        int output_height = 0;
        SDL_GetRendererOutputSize(renderer_.get(), &output_width, &output_height);
        SDL_Texture* source = stream_.get();
        ViewPlan plan;
        if (source) {
            plan = plan_view({output_width, output_height}, stream_size_, scaling_, aspect_);
            if (plan.prescale != Extent{1, 1}) source = prescale(plan.prescale);
        }
        SDL_SetRenderTarget(renderer_.get(), nullptr);
        SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
        SDL_RenderClear(renderer_.get());
        if (source && plan.destination.width > 0 && plan.destination.height > 0) {
            SDL_SetTextureScaleMode(source, plan.last_stretch == Filter::linear ? SDL_ScaleModeLinear
                                                                                : SDL_ScaleModeNearest);
            const SDL_Rect destination{plan.destination.x, plan.destination.y, plan.destination.width,
                                       plan.destination.height};
            SDL_RenderCopy(renderer_.get(), source, nullptr, &destination);
        }
        SDL_RenderPresent(renderer_.get());
    }

    void toggle_full_screen() {
        if (!window_) return;
        if ((SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) == 0) {
            SDL_GetWindowSize(window_.get(), &windowed_size_.width, &windowed_size_.height);
            SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
            return;
        }
        SDL_SetWindowFullscreen(window_.get(), 0);
        // Without a window manager the X server never resized the window, so SDL hears of
        // no change back; saying the size again keeps its idea of the window true.
        SDL_SetWindowSize(window_.get(), windowed_size_.width, windowed_size_.height);
    }

private:
    // Forced by RETROPC_RENDERER, else where no GPU would draw.
    [[nodiscard]] bool draws_through_surface() const {
        if (renderer_choice_ != Renderer::automatic) return renderer_choice_ == Renderer::surface;
        return !gpu_would_draw(window_.get());
    }

    [[nodiscard]] std::string shown_title() const {
        const std::string title = status_.empty() ? title_ : program_of_title() + " - " + status_;
        return notice_ ? title + " - " + *notice_ : title;
    }
    // "ginger" of "ginger - 640x480, 16 colours".
    [[nodiscard]] std::string program_of_title() const { return title_.substr(0, title_.find(" - ")); }

    static Extent desktop_size() {
        SDL_Rect bounds{};
        if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return {1024, 768};
        return {bounds.w, bounds.h};
    }

    // The frame enlarged by whole factors, nearest-neighbour, for the last smooth stretch.
    // Without render targets the frame itself is stretched.
    SDL_Texture* prescale(Extent factors) {
        if (!SDL_RenderTargetSupported(renderer_.get())) return stream_.get();
        const Extent size{stream_size_.width * factors.width, stream_size_.height * factors.height};
        if (!prescaled_ || size != prescaled_size_) {
            prescaled_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                               size.width, size.height));
            prescaled_size_ = prescaled_ ? size : Extent{};
            if (!prescaled_) return stream_.get();
        }
        SDL_SetTextureScaleMode(stream_.get(), SDL_ScaleModeNearest);
        SDL_SetRenderTarget(renderer_.get(), prescaled_.get());
        SDL_RenderCopy(renderer_.get(), stream_.get(), nullptr, nullptr);
        SDL_SetRenderTarget(renderer_.get(), nullptr);
        return prescaled_.get();
    }

    Scaling scaling_;
    Aspect aspect_;
    Renderer renderer_choice_;
    SdlPtr<SDL_Window> window_;
    std::optional<WindowSurface> surface_;  // drawing through the window's surface
    SdlPtr<SDL_Renderer> renderer_;
    SdlPtr<SDL_Texture> stream_;
    SdlPtr<SDL_Texture> prescaled_;
    Extent window_size_;    // the size asked for the current mode
    Extent windowed_size_;  // the size before full screen
    Extent stream_size_;
    Extent prescaled_size_;
    Frame uploaded_;  // what the streaming texture holds
    std::string title_;
    std::optional<std::string> notice_;
    std::chrono::steady_clock::time_point notice_until_{};
    std::string status_;
};

// Only drivers that put a window on a desktop, never SDL's offscreen driver (which it
// takes when nothing else opens) or a bare console's KMS; SDL_VIDEODRIVER, when set, is
// the user's choice and stands. Wayland only when it is there: trying it elsewhere prints.
void choose_video_drivers() {
    // Without a GPU, Mesa draws in software on a thread per core, every one of them woken
    // for each frame: for one picture of at most 720x540 that costs more than it saves (a
    // blinking cursor alone took 2% of a core). Two are plenty; a user's setting stands.
    ::setenv("LP_NUM_THREADS", "2", 0);
    if (std::getenv("SDL_VIDEODRIVER") != nullptr) return;
    const bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland ? "x11,wayland" : "x11");
}

// ---------------------------------------------------------------- the backend

class WindowDisplay final : public Display, public KeyHandover {
public:
    WindowDisplay(const DisplayContext& context, const WindowSettings& settings)
        : program_name_(context.program_name),
          scaling_(settings.scaling),
          aspect_(settings.aspect),
          renderer_(settings.renderer) {}
    WindowDisplay(const WindowDisplay&) = delete;
    WindowDisplay& operator=(const WindowDisplay&) = delete;
    ~WindowDisplay() override { restore(); }

    // Opens SDL's video on its thread; throws DisplayError when there is no display.
    void start() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) throw DisplayError("window: " + std::string(std::strerror(errno)));
        signal_read_ = ends[0];
        signal_write_ = ends[1];
        x_connection.wake_fd = signal_write_;
        std::promise<std::string> started;
        auto outcome = started.get_future();
        // Signals are the program's thread's: SDL's threads start with them blocked, so a
        // broken connection is an error Xlib sees, not a SIGPIPE.
        sigset_t all;
        sigset_t before;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &before);
        thread_ = std::thread([this, reply = std::move(started)]() mutable { run(reply); });
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        const std::string error = outcome.get();
        if (!error.empty()) {
            thread_.join();
            close_pipe();
            throw DisplayError("window: " + error);
        }
    }

    // The first mode opens the window, and the program waits to know it stands; later ones
    // retitle it and resize it for their shape without waiting, as nothing can fail there.
    void show_mode(const MonitorMode& mode) override {
        std::string error;
        {
            std::unique_lock lock(mailbox_.mutex);
            mailbox_.open = WindowRequest{program_name_ + " - " + mode.label, {mode.width, mode.height}};
            mailbox_.frame_ready = false;  // a frame of the old mode is of no use now
            const std::uint64_t asked = ++mailbox_.opens_asked;
            wake_locked();
            if (asked > 1) return;
            mailbox_.window_ready.wait(lock, [&] { return mailbox_.opens_answered == asked; });
            error = mailbox_.open_error;
        }
        if (!error.empty()) throw DisplayError("window: " + error);
    }

    void present(const Monitor& monitor) override {
        const Framebuffer& picture = monitor.picture();
        spare_.size = {picture.width(), picture.height()};
        spare_.pixels.assign(picture.pixels().begin(), picture.pixels().end());
        spare_.lookup = argb_lookup(monitor.palette());
        std::lock_guard lock(mailbox_.mutex);
        std::swap(spare_, mailbox_.frame);
        mailbox_.frame_ready = true;
        wake_locked();
    }

    [[nodiscard]] std::unique_ptr<InputSource> keyboard() override { return make_display_keys(*this); }

    bool show_notice(const std::string& text) override {
        std::lock_guard lock(mailbox_.mutex);
        mailbox_.notice = text;
        wake_locked();
        return true;
    }

    bool show_status(const std::string& text) override {
        std::lock_guard lock(mailbox_.mutex);
        mailbox_.status = text;
        wake_locked();
        return true;
    }

    [[nodiscard]] std::optional<std::string> hold_words(bool /*graphics*/) const override {
        return "a key or closing the window closes it";
    }

    void refresh() override {
        if (x_connection.lost) throw DisplayError("window: the connection to the X server was lost");
    }

    // Keys typed into the window since the last call, and the viewer's commands.
    ViewerCommands take(KeyQueue& keys) override {
        std::lock_guard lock(mailbox_.mutex);
        for (const Key key : mailbox_.keys) keys.push(key);
        mailbox_.keys.clear();
        mailbox_.keys_waiting.store(false, std::memory_order_relaxed);
        drain_signal_locked();
        return std::exchange(mailbox_.commands, {});
    }
    [[nodiscard]] bool keys_waiting() const override { return mailbox_.keys_waiting.load(std::memory_order_relaxed); }
    [[nodiscard]] int keys_fd() const override { return signal_read_; }

    // The window's pipe is among the sources' descriptors: its keys are one of them.
    void wait_for_event(std::span<const int> input_fds, Clock::time_point deadline) override {
        wait_readable(input_fds, deadline);
    }

    void restore() noexcept override {
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(mailbox_.mutex);
            mailbox_.stop = true;
            if (!x_connection.lost) wake_locked();
        }
        // A thread stopped where the connection broke never ends: the process lets it go.
        while (!sdl_done_ && !x_connection.lost) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (x_connection.lost) {
            thread_.detach();
            return;
        }
        try {
            thread_.join();
        } catch (const std::system_error&) {
            thread_.detach();  // only a thread joining itself fails; the exit must go on
        }
        close_pipe();
    }

private:
    // ---- the program's thread

    // Wakes the SDL thread wherever it waits: on the condition variable without a window,
    // in SDL's event wait with one. At most one wake-up event is in SDL's queue at a time.
    void wake_locked() {
        mailbox_.wake_sdl.notify_one();
        if (!mailbox_.sdl_running || mailbox_.wake_pushed) return;
        SDL_Event event{};
        event.type = wake_event_;
        if (SDL_PushEvent(&event) == 1) mailbox_.wake_pushed = true;
    }

    void drain_signal_locked() {
        if (!mailbox_.signalled) return;
        std::array<char, 64> drained;
        while (::read(signal_read_, drained.data(), drained.size()) > 0) {
        }
        mailbox_.signalled = false;
    }

    void close_pipe() {
        for (int* fd : {&signal_read_, &signal_write_}) {
            if (*fd >= 0) ::close(*fd);
            *fd = -1;
        }
    }

    // ---- the SDL thread

    void run(std::promise<std::string>& started) {
        // The terminal and the core own the signals; SDL must not turn Ctrl+C into a quit.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        choose_video_drivers();
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            const std::string why = "no display to open a window on (SDL: " + sdl_error() + ")";
            SDL_Quit();  // what a failed start left behind, even the error text
            started.set_value(why);
            return;
        }
        wake_event_ = SDL_RegisterEvents(1);
        if (wake_event_ == static_cast<Uint32>(-1)) wake_event_ = SDL_USEREVENT;
        {
            std::lock_guard lock(mailbox_.mutex);
            mailbox_.sdl_running = true;
        }
        watch_x_connection();
        started.set_value("");
        serve();
        {
            std::lock_guard lock(mailbox_.mutex);
            mailbox_.sdl_running = false;
        }
        // No SDL_Quit: this is the end of the process, which lets go of it all at once.
        sdl_done_ = true;
    }

    void serve() {
        SdlWindow window(scaling_, aspect_, renderer_);
        Frame shown;
        for (;;) {
            const Requests requests = take_requests(window.is_open(), shown);
            if (requests.stop) { break; }
            if (requests.open) answer_open(window.open(*requests.open));
            if (requests.notice) window.show_notice(*requests.notice, std::chrono::steady_clock::now() + notice_time);
            if (requests.status) window.show_status(*requests.status);
            if (requests.frame && window.is_open()) window.show_frame(shown);
            if (!window.is_open()) continue;
            handle_events(window);
        }
        // The program is ending: its end closes the window and frees what SDL holds, at
        // once, where tearing SDL down here would hold the end back (tens of ms).
        window.abandon();
    }

    Requests take_requests(bool window_open, Frame& shown) {
        std::unique_lock lock(mailbox_.mutex);
        auto pending = [this] {
            return mailbox_.stop || mailbox_.open || mailbox_.frame_ready || mailbox_.notice || mailbox_.status;
        };
        if (!window_open) mailbox_.wake_sdl.wait(lock, pending);
        Requests requests{mailbox_.stop, std::move(mailbox_.open), mailbox_.frame_ready, std::move(mailbox_.notice),
                          std::move(mailbox_.status)};
        mailbox_.open.reset();
        mailbox_.notice.reset();
        mailbox_.status.reset();
        if (mailbox_.frame_ready) std::swap(shown, mailbox_.frame);
        mailbox_.frame_ready = false;
        return requests;
    }

    void answer_open(const std::optional<std::string>& error) {
        std::lock_guard lock(mailbox_.mutex);
        mailbox_.open_error = error.value_or("");
        ++mailbox_.opens_answered;
        mailbox_.window_ready.notify_all();
    }

    // Sleeps in SDL's event wait, then handles everything queued; redraws when the
    // window needs it.
    void handle_events(SdlWindow& window) {
        SDL_Event event;
        const int notice_wait = window.notice_wait_ms(std::chrono::steady_clock::now());
        const int got = notice_wait < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, notice_wait);
        window.expire_notice(std::chrono::steady_clock::now());
        if (got == 0) return;
        Input input;
        bool redraw = false;
        do {
            handle_event(event, window, input, redraw);
        } while (SDL_PollEvent(&event) == 1);
        if (redraw) window.render();
        if (!input.empty()) deliver(std::move(input));
    }

    void handle_event(const SDL_Event& event, SdlWindow& window, Input& input, bool& redraw) {
        if (event.type == wake_event_) {
            std::lock_guard lock(mailbox_.mutex);
            mailbox_.wake_pushed = false;
            return;
        }
        switch (event.type) {
            case SDL_QUIT:
                ++input.commands.quits;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) ++input.commands.quits;
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    redraw = true;
                }
                break;
            case SDL_KEYDOWN:
                handle_key_down(event.key, window, input, redraw);
                break;
            case SDL_TEXTINPUT:
                if (swallow_text_) {
                    swallow_text_ = false;  // typed by the key that ended a pause
                } else if (paused_) {
                    end_pause(input);  // text without a key press first (an input method)
                } else {
                    for (const Key key : map_text_input(event.text.text)) input.keys.push_back(key);
                }
                break;
            default:
                break;
        }
    }

    void handle_key_down(const SDL_KeyboardEvent& key, SdlWindow& window, Input& input, bool& redraw) {
        const KeyDown down = map_key_down(key.keysym.sym, key.keysym.mod);
        if (paused_ && ends_pause(down, key)) {
            end_pause(input);
            swallow_text_ = true;
            return;
        }
        swallow_text_ = false;
        switch (down.action) {
            case KeyDownAction::key:
                input.keys.push_back(down.key);  // held keys repeat, as the PC's typematic does
                break;
            case KeyDownAction::toggle_full_screen:
                if (key.repeat == 0) window.toggle_full_screen();
                redraw = true;
                break;
            case KeyDownAction::print_screen:
                if (key.repeat == 0) ++input.commands.print_screens;
                break;
            case KeyDownAction::toggle_recording:
                if (key.repeat == 0) ++input.commands.recording_toggles;
                break;
            case KeyDownAction::pace_slower:
            case KeyDownAction::pace_faster:
                if (key.repeat == 0) input.commands.pace_steps += down.action == KeyDownAction::pace_faster ? 1 : -1;
                break;
            case KeyDownAction::pause:
                if (key.repeat == 0 && !paused_) {
                    paused_ = true;
                    ++input.commands.pauses;
                }
                break;
            case KeyDownAction::ignored:
                break;
        }
    }

    // A key a PC takes as a keystroke ends a pause, as on a PC, and is not delivered; held
    // modifiers, a key held down since before, and the viewer's own keys leave it standing.
    static bool ends_pause(const KeyDown& down, const SDL_KeyboardEvent& key) {
        if (key.repeat != 0 || is_modifier_key(key.keysym.sym)) return false;
        return down.action == KeyDownAction::key || down.action == KeyDownAction::ignored;
    }

    void end_pause(Input& input) {
        paused_ = false;
        ++input.commands.resumes;
    }

    // Hands input to the program and wakes it if it sleeps in wait_for_event.
    void deliver(Input input) {
        std::lock_guard lock(mailbox_.mutex);
        mailbox_.keys.insert(mailbox_.keys.end(), input.keys.begin(), input.keys.end());
        if (!input.keys.empty()) mailbox_.keys_waiting.store(true, std::memory_order_relaxed);
        mailbox_.commands += input.commands;
        if (!mailbox_.signalled) {
            const char byte = 1;
            if (::write(signal_write_, &byte, 1) == 1) mailbox_.signalled = true;
        }
    }

    const std::string program_name_;
    std::atomic<bool> sdl_done_{false};  // run() returned: the join cannot hang
    const Scaling scaling_;
    const Aspect aspect_;
    const Renderer renderer_;
    Mailbox mailbox_;
    std::thread thread_;
    Uint32 wake_event_ = 0;  // written before the thread reports it started
    // The SDL thread's own: the pause as its keys stand, and the text of the key that ended it.
    bool paused_ = false;
    bool swallow_text_ = false;
    int signal_read_ = -1;
    int signal_write_ = -1;
    Frame spare_;            // the program's buffer for the next frame
};

}  // namespace

std::unique_ptr<Display> make_window_display(const DisplayContext& context) {
    auto display = std::make_unique<WindowDisplay>(context, read_window_settings(context.environment));
    display->start();
    return display;
}

}  // namespace pc

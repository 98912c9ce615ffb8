// SPDX-License-Identifier: MIT
// Recordings decoded with giflib's reader: every frame, played onto the logical screen, is
// compared pixel for pixel with the screen that was offered; and the clock's rules.
#include "pc/capture/recording.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numeric>

namespace pc {
namespace {

using namespace std::chrono_literals;

// Screens are offered to a Recorder at chosen moments, and the GIF it writes is decoded and played
// to see that a viewer would get the same pictures for the same time. Times are passed in as
// offsets from this fixed start, so delays come out exact without any sleeping. Most tests go
// through the Recording helper, which gathers the bytes in memory: offer the screens, call finish,
// and only then decode. The Gate tests a stalled sink, and the RecordingFile fixture covers real
// files and their errors. Delays are in GIF's unit, hundredths of a second.
const Clock::time_point start = Clock::time_point{} + 1h;

// '.' is colour 0, a hex digit the colour of that number.
Framebuffer screen_of(std::initializer_list<const char*> rows) {
    // The first row sets the width for all, so the rows must be equally long.
    const int height = static_cast<int>(rows.size());
    const int width = static_cast<int>(std::strlen(*rows.begin()));
    Framebuffer screen(width, height);
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; x < width; ++x) {
            const char c = row[x];
            // The dot is tested before the digits because its character code lies below '9' and
            // would otherwise count as a digit, giving -2. The letter a gives 10 and f gives 15.
            screen.set(x, y, static_cast<std::uint8_t>(c == '.' ? 0 : c <= '9' ? c - '0' : c - 'a' + 10));
        }
        ++y;
    }
    return screen;
}

// Holds its own copy of screen and palette, so a test can keep it for comparison after offering
// it.
struct Offered {
    Framebuffer screen;
    Palette palette;
};

// What a viewer should see: the screen centred on black.
std::vector<Rgb> centred(const Offered& offered, int width, int height) {
    // Pixels outside the screen keep the value-initialised colour, which is the black margin.
    std::vector<Rgb> shown(std::size_t(width) * height);
    // Halves are rounded down, so an odd remainder goes to the right and bottom: 5 wide on 8
    // leaves 1 on the left and 2 on the right.
    const int left = (width - offered.screen.width()) / 2;
    const int top = (height - offered.screen.height()) / 2;
    for (int y = 0; y < offered.screen.height(); ++y) {
        for (int x = 0; x < offered.screen.width(); ++x) {
            shown[std::size_t(y + top) * width + x + left] = offered.palette[offered.screen.at(x, y)];
        }
    }
    return shown;
}

// A recording into memory on a logical screen of its own size.
class Recording {
public:
    // The sink captures this object and appends to bytes_ while the recorder encodes on another
    // thread.
    Recording(int width, int height, std::size_t queue_limit = Recorder::default_queue_limit)
        : width_(width), height_(height), recorder_([this](std::span<const std::uint8_t> part) {
              bytes_.insert(bytes_.end(), part.begin(), part.end());
          }, width, height, queue_limit) {}

    Recorder& recorder() { return recorder_; }
    void offer(const Offered& offered, Clock::duration at) { recorder_.offer(offered.screen, offered.palette, start + at); }
    RecordingSummary finish(const Offered& last, Clock::duration at) {
        return recorder_.finish(last.screen, last.palette, start + at);
    }
    // Call after finish: before that the encoder may still be adding bytes and the GIF has no end.
    [[nodiscard]] DecodedGif decoded() const { return decode_gif(bytes_); }

    // Plays every frame and checks that the pictures shown are `expected`, in order.
    void expect_frames_show(const std::vector<Offered>& expected) const {
        const DecodedGif gif = decoded();
        ASSERT_EQ(gif.width, width_);
        ASSERT_EQ(gif.height, height_);
        // The count is asserted before frames are indexed. A failed assertion leaves this method
        // only, and the calling test goes on.
        ASSERT_EQ(gif.frames.size(), expected.size());
        // Frames after the first may hold just a patch with transparent pixels, so they are played
        // in order over what was there before instead of being compared alone.
        GifPlayer player(width_, height_);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            player.show(gif.frames[i]);
            const auto wanted = centred(expected[i], width_, height_);
            for (std::size_t p = 0; p < wanted.size(); ++p) {
                if (player.pixels()[p] == wanted[p]) continue;
                // One report a frame is enough to find the place; the following frames are still
                // checked.
                ADD_FAILURE() << "frame " << i << " differs first at (" << p % width_ << "," << p / width_ << ")";
                break;
            }
        }
    }
    [[nodiscard]] std::vector<int> delays() const {
        std::vector<int> delays;
        for (const auto& frame : decoded().frames) delays.push_back(frame.delay);
        return delays;
    }

private:
    int width_;
    int height_;
    // Declared before the recorder so that it is built first and destroyed last, since the
    // recorder's sink writes into it.
    std::vector<std::uint8_t> bytes_;
    Recorder recorder_;
};

// The three differ in few pixels so that changed rectangles can be worked out by hand: second
// changes (2,0) and (4,2) of first, and third changes (1,1) of second.
const Offered first{screen_of({"1..2.", ".3.f.", "...4c"}), standard_palette()};
const Offered second{screen_of({"1.22.", ".3.f.", "...47"}), standard_palette()};
const Offered third{screen_of({"1.22.", ".5.f.", "...47"}), standard_palette()};

TEST(Recording, TheFirstFrameIsTheWholeLogicalScreenWithTheScreenCentredOnBlack) {
    const Palette blue_first = {{0, 0, 170}, {255, 255, 255}, {9, 9, 9}};  // no black at all
    const Palette black_second = {{255, 255, 255}, {0, 0, 0}, {9, 9, 9}};
    const Framebuffer small = screen_of({"1..2.", ".1.2.", "....1"});
    struct Case {
        int width, height;
        Palette palette;
    };
    // The sizes give even margins, uneven ones, none at all, and one with no row above the screen.
    // A palette without black must still yield black margins, and one with black at index 1 must
    // not have its colour 0 taken for black.
    const Case cases[] = {{9, 7, standard_palette()}, {8, 6, blue_first}, {5, 3, black_second}, {12, 4, blue_first}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Recording recording(c.width, c.height);
        recording.offer({small, c.palette}, 0ms);
        (void)recording.finish({small, c.palette}, 50ms);
        recording.expect_frames_show({{small, c.palette}});
        const DecodedGif gif = recording.decoded();
        ASSERT_EQ(gif.frames.size(), 1u);
        // Zero is GIF's way of saying that the animation repeats for ever.
        EXPECT_EQ(gif.loop_count, 0);
        EXPECT_EQ(gif.frames[0].pixels.width(), c.width);
        EXPECT_EQ(gif.frames[0].pixels.height(), c.height);
        // With one palette in play the global table is enough.
        EXPECT_FALSE(gif.frames[0].local_colours);
    }
}

TEST(Recording, OnlyTheChangedRectangleIsStored) {
    Recording recording(9, 7);  // the screen's top left at (2,2)
    recording.offer(first, 0ms);
    recording.offer(second, 30ms);
    recording.offer(third, 60ms);
    (void)recording.finish(third, 90ms);
    recording.expect_frames_show({first, second, third});
    const auto frames = recording.decoded().frames;
    ASSERT_EQ(frames.size(), 3u);
    // The changes at (2,0) and (4,2) move by the margin of 2 to (4,2) and (6,4), so the box round
    // them is 3 by 3 from (4,2). Of its nine pixels seven are unchanged and must be transparent.
    EXPECT_EQ((std::array{frames[1].left, frames[1].top, frames[1].pixels.width(), frames[1].pixels.height()}),
              (std::array{4, 2, 3, 3}));
    const auto pixels = frames[1].pixels.pixels();
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), frames[1].transparent), 7) << "all but the two changed pixels";
    EXPECT_EQ((std::array{frames[2].left, frames[2].top, frames[2].pixels.width(), frames[2].pixels.height()}),
              (std::array{3, 3, 1, 1}));
}

// Column 15 keeps its f and the other sixteen change, so the new row draws with all sixteen
// colours. No index is free to mean transparent, and the unchanged pixel has to be stored as
// itself.
TEST(Recording, AFrameThatDrawsWithEveryColourHasNoneLeftForTransparency) {
    const Offered before{screen_of({"ffffffffffffffff0"}), standard_palette()};
    const Offered after{screen_of({"0123456789abcdeff"}), standard_palette()};  // the second f unchanged
    Recording recording(17, 1);
    recording.offer(before, 0ms);
    (void)recording.finish(after, 30ms);
    recording.expect_frames_show({before, after});
    EXPECT_EQ(recording.decoded().frames.at(1).transparent, -1);
}

TEST(Recording, DelaysCarryTheRoundingAndAddUpToTheClock) {
    struct Case {
        std::vector<Clock::duration> times;
        Clock::duration end;
        std::vector<int> delays;
    };
    // Each moment is rounded on the running clock, and a delay is the difference of two rounded
    // moments, so errors don't pile up. Frames at 0, 33.333 and 66.667 ms ending at 100 ms round
    // to 0, 3, 7 and 10, giving 3, 4, 3. Halves go up: 25 ms counts as 3.
    const Case cases[] = {
        {{0ms, 30ms, 60ms}, 90ms, {3, 3, 3}},
        {{0ms, 33333us, 66667us}, 100ms, {3, 4, 3}},
        {{0ms, 25ms, 50ms, 75ms}, 95ms, {3, 2, 3, 2}},
        {{0ms, 20ms, 40ms}, 41ms, {2, 2, 0}},
    };
    const Offered screens[] = {first, second, third, first};
    for (const auto& c : cases) {
        Recording recording(9, 7);
        // Neighbouring screens differ, so each offer makes a frame; finish then repeats the last
        // one and adds none.
        for (std::size_t i = 0; i < c.times.size(); ++i) recording.offer(screens[i], c.times[i]);
        (void)recording.finish(screens[c.times.size() - 1], c.end);
        EXPECT_EQ(recording.delays(), c.delays) << "ending at " << c.end.count();
    }
}

TEST(Recording, ARunOfferedEveryRefreshPlaysBackAtItsPace) {
    Recording recording(9, 7, 1000);  // the test offers faster than any encoder: keep every screen
    const Offered screens[] = {first, second, third};
    const auto refresh = 1s / 60.0;
    int offered = 0;
    // The counter outlives the loop: 300 refreshes put the end at exactly 5 s, and the last screen
    // shown is number 299.
    for (; offered < 300; ++offered) {
        recording.offer(screens[offered % 3], std::chrono::duration_cast<Clock::duration>(offered * refresh));
    }
    const auto end = std::chrono::duration_cast<Clock::duration>(offered * refresh);
    (void)recording.finish(screens[(offered - 1) % 3], end);
    const auto delays = recording.delays();
    EXPECT_EQ(std::accumulate(delays.begin(), delays.end(), 0), 500);
    // The last delay is left out, as a screen taken at the end may last no time at all.
    EXPECT_GE(*std::min_element(delays.begin(), delays.end() - 1), 2) << "20 ms apart at least";
    // Refreshes come 16.7 ms apart, so the even ones from 0 to 298 are taken, which makes 150, and
    // the final screen is one more.
    EXPECT_EQ(delays.size(), 151u) << "every other refresh falls inside the 20 ms, the last screen at the end";
}

TEST(Recording, APaletteOrModeChangeKeepsRecordingWithItsOwnTable) {
    Palette brighter = standard_palette();
    // Colour 3 is used by one pixel of the first screen, at (1,1), which is (3,3) with the margin.
    brighter[3] = {255, 0, 255};
    const Offered recoloured{first.screen, brighter};
    // Seven by five on the same logical screen moves the margin from 2 to 1, so this picture
    // covers all of the smaller one.
    const Offered bigger_mode{screen_of({"1......", ".......", "..2....", ".......", "......3"}), {{0, 0, 0}, {9, 9, 9}, {255, 255, 255}, {1, 1, 1}}};
    Recording recording(9, 7);
    recording.offer(first, 0ms);
    recording.offer(recoloured, 20ms);
    recording.offer(first, 40ms);
    recording.offer(bigger_mode, 60ms);
    (void)recording.finish(bigger_mode, 80ms);
    recording.expect_frames_show({first, recoloured, first, bigger_mode});
    const auto frames = recording.decoded().frames;
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_TRUE(frames[1].local_colours);
    EXPECT_EQ((std::array{frames[1].left, frames[1].top, frames[1].pixels.width(), frames[1].pixels.height()}),
              (std::array{3, 3, 1, 1}))
        << "only the pixel in colour 3 shows the change";
    EXPECT_FALSE(frames[2].local_colours) << "the first palette is the global one";
    EXPECT_TRUE(frames[3].local_colours);
}

TEST(Recording, AnUnchangedScreenAddsNoFrame) {
    Palette unused_changed = standard_palette();
    // The change must be judged by the colours shown, not by comparing tables, or this offer would
    // add a frame.
    unused_changed[9] = {1, 2, 3};  // no pixel of `first` is colour 9
    Recording recording(9, 7);
    recording.offer(first, 0ms);
    recording.offer(first, 30ms);
    recording.offer({first.screen, unused_changed}, 60ms);
    recording.offer(first, 90ms);
    const auto summary = recording.finish(first, 120ms);
    recording.expect_frames_show({first});
    // The single frame lasts the whole 120 ms.
    EXPECT_EQ(recording.delays(), std::vector<int>{12});
    EXPECT_EQ(summary.frames, 1);
}

TEST(Recording, AChangeSoonerThan20msIsTakenAtTheMarkAsTheScreenIsThen) {
    Recording recording(9, 7);
    EXPECT_FALSE(recording.recorder().next_offer_due());
    recording.offer(first, 0ms);
    EXPECT_FALSE(recording.recorder().next_offer_due()) << "nothing waits";
    recording.offer(second, 10ms);
    // The mark counts from the last frame taken, not from the last offer, so the offer at 19 ms
    // doesn't push it back.
    EXPECT_EQ(recording.recorder().next_offer_due(), start + 20ms);
    recording.offer(third, 19ms);
    EXPECT_EQ(recording.recorder().next_offer_due(), start + 20ms);
    // At the mark the waiting change is taken as third; second was replaced before its time and
    // appears in no frame.
    recording.offer(third, 20ms);
    EXPECT_FALSE(recording.recorder().next_offer_due());
    // Changed and changed back inside the 20 ms: no frame.
    recording.offer(second, 25ms);
    recording.offer(third, 40ms);
    (void)recording.finish(third, 70ms);
    recording.expect_frames_show({first, third});
    EXPECT_EQ(recording.delays(), (std::vector<int>{2, 5}));
}

TEST(Recording, TheLastScreenIsTakenAtTheEnd) {
    {
        Recording recording(9, 7);
        recording.offer(first, 0ms);
        (void)recording.finish(second, 70ms);
        recording.expect_frames_show({first, second});
        // The end is also the moment the last screen is taken, so its own delay is 0.
        EXPECT_EQ(recording.delays(), (std::vector<int>{7, 0}));
    }
    {
        SCOPED_TRACE("sooner than 20 ms: at the mark");
        Recording recording(9, 7);
        recording.offer(first, 0ms);
        (void)recording.finish(second, 5ms);
        recording.expect_frames_show({first, second});
        // The end moves from 5 ms to the 20 ms mark, as the first frame still has to stand its
        // full time.
        EXPECT_EQ(recording.delays(), (std::vector<int>{2, 0}));
    }
    {
        SCOPED_TRACE("nothing offered before");
        Recording recording(9, 7);
        (void)recording.finish(second, 5ms);
        // With no earlier frame there is no mark to wait for, and the recording is the final
        // screen alone.
        recording.expect_frames_show({second});
    }
}

TEST(Recording, PauseHoldsTheClock) {
    Recording recording(9, 7);
    recording.offer(first, 0ms);
    recording.offer(second, 10ms);
    recording.recorder().pause(start + 15ms);
    EXPECT_FALSE(recording.recorder().next_offer_due()) << "nothing is due while the clock stands";
    recording.recorder().pause(start + 500ms);  // a second pause changes nothing
    recording.recorder().resume(start + 1015ms);
    // The clock stood from 15 to 1015 ms, so the mark at 20 ms moves by those 1000 ms. Had the
    // second pause counted, the shift would be 515.
    EXPECT_EQ(recording.recorder().next_offer_due(), start + 1020ms);
    recording.offer(second, 1030ms);
    recording.recorder().pause(start + 1040ms);
    (void)recording.finish(second, 9000ms);  // ends while paused: at the pause
    recording.expect_frames_show({first, second});
    // Without the pauses second is taken at 30 ms and the end falls at 40 ms, hence 3 and 1.
    EXPECT_EQ(recording.delays(), (std::vector<int>{3, 1}));
}

TEST(Recording, AStillLongerThanOneGifDelayGoesOnInOnePixelFrames) {
    Recording recording(9, 7);
    recording.offer(first, 0ms);
    recording.offer(second, 1000s);
    (void)recording.finish(second, 1000s + 50ms);
    recording.expect_frames_show({first, first, second});
    // A GIF delay is a 16-bit number, at most 65535. The 1000 s are 100000 hundredths, so a frame
    // that changes nothing carries the other 34465.
    EXPECT_EQ(recording.delays(), (std::vector<int>{65535, 100000 - 65535, 5}));
    EXPECT_EQ(recording.decoded().frames[1].pixels.width(), 1);
}

// A sink that stops at its first byte until it is let go, as a stalled disk or reader does.
class Gate {
public:
    // The first call blocks the encoder's thread until open(); later calls run straight through,
    // because neither flag is ever set back.
    void pass() {
        std::unique_lock lock(mutex_);
        entered_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    // Returns at once if the sink was entered earlier, since the flag is kept and not just
    // signalled.
    void wait_until_entered() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return entered_; });
    }
    void open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool open_ = false;
};

TEST(Recording, OfferingNeverWaitsForTheEncoderAndTheQueueStaysBounded) {
    // The gate and the bytes come before the recorder because its sink refers to both until the
    // recorder is gone.
    Gate gate;
    std::vector<std::uint8_t> bytes;
    Recorder recorder(
        [&](std::span<const std::uint8_t> part) {
            gate.pass();
            bytes.insert(bytes.end(), part.begin(), part.end());
        },
        9, 7);
    std::vector<Offered> screens;
    for (int i = 0; i < 40; ++i) {
        Framebuffer screen = first.screen;
        // Neighbouring screens always differ, even where a value changes nothing: screen 16 writes
        // a 0 over a 0, but screen 17 writes a 1 in the next column.
        screen.set(i % 5, 0, static_cast<std::uint8_t>(i % 16));
        screen.set(0, 1, static_cast<std::uint8_t>(i / 16));
        screens.push_back({screen, standard_palette()});
    }
    recorder.offer(screens[0].screen, screens[0].palette, start);
    gate.wait_until_entered();  // the encoder holds the first screen and is stuck
    // The sink is still shut here, so an offer that waited for the encoder would hang the test.
    // The gate opens only once all have been made.
    for (int i = 1; i < 40; ++i) recorder.offer(screens[std::size_t(i)].screen, screens[std::size_t(i)].palette, start + i * 20ms);
    gate.open();
    const auto summary = recorder.finish(screens.back().screen, screens.back().palette, start + 800ms);

    // Of forty screens the first default_queue_limit and the newest survive; the ones between are
    // merged away.
    EXPECT_EQ(summary.merged, 39u - Recorder::default_queue_limit);
    std::vector<Offered> kept(screens.begin(), screens.begin() + Recorder::default_queue_limit);
    kept.push_back(screens.back());
    const DecodedGif gif = decode_gif(bytes);
    ASSERT_EQ(gif.frames.size(), kept.size());
    GifPlayer player(9, 7);
    int total = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        player.show(gif.frames[i]);
        EXPECT_EQ(player.pixels(), centred(kept[i], 9, 7)) << "frame " << i;
        total += gif.frames[i].delay;
    }
    EXPECT_EQ(total, 80);
    // Merging drops pictures but no time: screen 7 came at 140 ms and screen 39 at 780 ms, so the
    // frame lasts 64 hundredths and the sum is still 80.
    EXPECT_EQ(gif.frames[Recorder::default_queue_limit - 1].delay, 78 - 14) << "screen 7 lasts until screen 39";
}

TEST(Recording, ASinksFailureComesBackFromFinish) {
    // The sink fails on the encoder's side, so the error is kept until finish and thrown there as
    // a RecordingError with the same text. The offers stand outside the try block because they
    // must not throw.
    Recorder recorder([](std::span<const std::uint8_t>) { throw std::runtime_error("tape jammed"); }, 9, 7);
    recorder.offer(first.screen, first.palette, start);
    recorder.offer(second.screen, second.palette, start + 30ms);
    try {
        (void)recorder.finish(third.screen, third.palette, start + 60ms);
        ADD_FAILURE() << "the failure was lost";
    } catch (const RecordingError& error) {
        EXPECT_STREQ(error.what(), "tape jammed");
    }
}

class RecordingFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        folder_ = std::filesystem::temp_directory_path() / ("recording-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        // Rights come back first, since a test that left early may have made the folder read-only
        // and its entries could not be removed.
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(folder_);
    }
    [[nodiscard]] std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) names.push_back(entry.path().filename());
        return names;
    }
    std::filesystem::path folder_;
};

TEST_F(RecordingFile, TheFileAppearsUnderItsNameOnlyWhenFinished) {
    const auto path = (folder_ / "run.gif").string();
    Recorder recorder(path, 9, 7);
    recorder.offer(first.screen, first.palette, start);
    recorder.offer(second.screen, second.palette, start + 30ms);
    // Nobody should find half a GIF under the final name, so the path must not exist until finish
    // has succeeded.
    EXPECT_FALSE(std::filesystem::exists(path));
    const auto summary = recorder.finish(second.screen, second.palette, start + 60ms);
    EXPECT_EQ(files(), std::vector<std::string>{"run.gif"}) << "no temporary left";
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.size(), summary.bytes);
    EXPECT_EQ(decode_gif(bytes).frames.size(), 2u);
}

TEST_F(RecordingFile, AnUnfinishedRecordingLeavesNothing) {
    {
        Recorder recorder((folder_ / "run.gif").string(), 9, 7);
        recorder.offer(first.screen, first.palette, start);
    }
    // The inner block has ended, so the recorder's destructor has already cleaned up.
    EXPECT_TRUE(files().empty());
}

TEST_F(RecordingFile, UnwritablePlacesAreClearErrorsAndLeaveNothing) {
    const auto missing = (folder_ / "no-such-folder" / "run.gif").string();
    // A missing folder shows when the file is opened, so the constructor itself throws.
    try {
        Recorder recorder(missing, 9, 7);
        ADD_FAILURE() << "a missing folder was accepted";
    } catch (const RecordingError& error) {
        EXPECT_EQ(std::string(error.what()), "cannot write " + missing + ": No such file or directory");
    }
    try {
        // This device opens normally and refuses the writes, so the error comes out at finish
        // instead of in the constructor.
        Recorder recorder("/dev/full", 9, 7);
        recorder.offer(first.screen, first.palette, start);
        (void)recorder.finish(second.screen, second.palette, start + 30ms);
        ADD_FAILURE() << "/dev/full accepted the recording";
    } catch (const RecordingError& error) {
        EXPECT_STREQ(error.what(), "cannot write /dev/full: No space left on device");
    }
    if (::geteuid() != 0) {  // root writes anywhere
        // Read and execute rights still allow listing the folder, but no file can be created in
        // it.
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        const auto read_only = (folder_ / "run.gif").string();
        try {
            Recorder recorder(read_only, 9, 7);
            ADD_FAILURE() << "a read-only folder was accepted";
        } catch (const RecordingError& error) {
            EXPECT_EQ(std::string(error.what()), "cannot write " + read_only + ": Permission denied");
        }
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
    }
    EXPECT_TRUE(files().empty());
}

}  // namespace
}  // namespace pc

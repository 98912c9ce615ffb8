// SPDX-License-Identifier: MIT
// The window's geometry and colours. Sizes are whole output pixels; rounding is to
// nearest with halves up, in integers, so the same window always gives the same picture.
#include "pc/backends/window/window_view.hpp"

#include <algorithm>
#include <cstring>

namespace pc {
namespace {

// Computes where a picture lands in the window, how it is stretched, and which of its rows need
// redrawing. plan_view() is the entry for geometry: it settles the shape, then hands over to the
// integer or sharp plan or fits a linear one itself, and these all end in a centred rectangle. The
// colour lookup and row comparison stand apart from it, and nothing here keeps state between
// calls. This division adds half the denominator before truncating, so 7/2 gives 4; it expects a
// numerator of zero or more and a positive denominator.
long long divide_rounded(long long numerator, long long denominator) {
    return (2 * numerator + denominator) / (2 * denominator);
}

Rect centred(Extent output, Extent size) {
    return {(output.width - size.width) / 2, (output.height - size.height) / 2, size.width, size.height};
}

// The biggest whole factors that fit, the vertical one following the shape.
ViewPlan plan_integer(Extent output, Extent mode, Extent shape) {
    // A mode pixel is this many times as tall as it is wide on the monitor.
    const long long tall_numerator = static_cast<long long>(shape.height) * mode.width;
    const long long tall_denominator = static_cast<long long>(shape.width) * mode.height;
    // Tries the widest factor first and steps down until the height fits too. For a 320x200 mode
    // shaped 4:3 in 1920x1080, a pixel is 960/800 = 1.2 times as tall as wide: 6 across wants 7
    // down (1400 rows) and 5 wants 6 (1200), both too tall; 4 wants 5, giving 1280x1000 at (320,
    // 40).
    for (long long across = output.width / mode.width; across >= 1; --across) {
        const long long down = std::max(1LL, divide_rounded(across * tall_numerator, tall_denominator));
        if (down * mode.height > output.height) continue;
        const Extent size{static_cast<int>(across * mode.width), static_cast<int>(down * mode.height)};
        return {centred(output, size), {1, 1}, Filter::nearest};
    }
    // Reached when even one output pixel per mode pixel does not fit, so the whole-factor rule
    // gives way to a fitted shrink.
    return {fit_centred(output, shape), {1, 1}, Filter::nearest};
}

ViewPlan plan_sharp(Extent output, Extent mode, Extent shape) {
    const Rect destination = fit_centred(output, shape);
    // The steps are worked out for the fitted rectangle, not the window, since the black borders
    // take no part in the stretch.
    const ScaleSteps steps = scale_steps(mode, {destination.width, destination.height}, Scaling::sharp);
    return {destination, steps.prescale, steps.last_stretch};
}

}  // namespace

Extent display_shape(Extent mode, Aspect aspect) { return aspect == Aspect::four_three ? Extent{4, 3} : mode; }

Rect fit_centred(Extent output, Extent shape) {
    if (output.width <= 0 || output.height <= 0 || shape.width <= 0 || shape.height <= 0) return {};
    Extent size;
    // Compares the two width-to-height ratios by cross-multiplying in 64 bits, which avoids both
    // fractions and int overflow. For 4:3 in 1920x1080, 5760 exceeds 4320, so the height is the
    // limit: 1440x1080 at x = 240.
    if (static_cast<long long>(output.width) * shape.height <= static_cast<long long>(output.height) * shape.width) {
        size = {output.width, static_cast<int>(divide_rounded(static_cast<long long>(output.width) * shape.height,
                                                              shape.width))};
    } else {
        size = {static_cast<int>(divide_rounded(static_cast<long long>(output.height) * shape.width, shape.height)),
                output.height};
    }
    return centred(output, size);
}

ViewPlan plan_view(Extent output, Extent mode, Scaling scaling, Aspect aspect) {
    // An empty window or mode gets an empty plan; past this point the sizes serve as divisors.
    if (output.width <= 0 || output.height <= 0 || mode.width <= 0 || mode.height <= 0) return {};
    const Extent shape = display_shape(mode, aspect);
    switch (scaling) {
        case Scaling::integer:
            return plan_integer(output, mode, shape);
        case Scaling::smooth:
            return {fit_centred(output, shape), {1, 1}, Filter::linear};
        case Scaling::sharp:
            break;
    }
    return plan_sharp(output, mode, shape);
}

Extent initial_window_size(Extent mode, Aspect aspect, Extent desktop) {
    // One multiple of the mode's width, the height following the shape.
    const Extent shape = display_shape(mode, aspect);
    const Extent once{mode.width, static_cast<int>(divide_rounded(static_cast<long long>(mode.width) * shape.height,
                                                                  shape.width))};
    int factor = 1;
    // Tests the next factor before taking it, with nine tenths written as 10 against 9 to stay in
    // integers. A 320x200 mode at 4:3 starts as 320x240; on a 1920x1080 desktop the height stops
    // it at 4, giving 1280x960.
    while (static_cast<long long>(once.width) * (factor + 1) * 10 <= static_cast<long long>(desktop.width) * 9 &&
           static_cast<long long>(once.height) * (factor + 1) * 10 <= static_cast<long long>(desktop.height) * 9) {
        ++factor;
    }
    return {once.width * factor, once.height * factor};
}

ArgbLookup argb_lookup(const Palette& palette) {
    ArgbLookup lookup;
    lookup.fill(0xFF000000u);
    const std::size_t count = std::min(palette.size(), lookup.size());
    for (std::size_t i = 0; i < count; ++i) {
        const Rgb c = palette[i];
        lookup[i] = 0xFF000000u | std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | std::uint32_t(c.b);
    }
    return lookup;
}

void to_argb(std::span<const std::uint8_t> row, const ArgbLookup& lookup, std::uint32_t* out) {
    for (const std::uint8_t colour : row) *out++ = lookup[colour];
}

// Both spans must hold width times height bytes.
std::pair<int, int> changed_rows(Extent size, std::span<const std::uint8_t> now,
                                 std::span<const std::uint8_t> before) {
    const auto width = static_cast<std::size_t>(size.width);
    const auto same = [&](int y) {
        return std::memcmp(now.data() + std::size_t(y) * width, before.data() + std::size_t(y) * width, width) == 0;
    };
    int first = 0;
    while (first < size.height && same(first)) ++first;
    // Row `first` is known to differ, so the upward scan can stop there without comparing it
    // again. With equal pictures `first` equals the height and the result is {height, -1}.
    int last = size.height - 1;
    while (last > first && same(last)) --last;
    return {first, first < size.height ? last : -1};
}

}  // namespace pc

// SPDX-License-Identifier: MIT
// The window's scaling on the CPU. A destination pixel is sampled at its centre, as a GPU
// samples a texture drawn over whole pixels: nearest takes the source pixel under the
// centre, bilinear the two on each axis around it, edges clamped. Weights are 256ths, so
// the picture matches a GPU's to a level or two a channel.
#include "pc/video/picture_scaler.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace pc {
namespace {

constexpr long long max_prescaled_side = 8192;

long long divide_up(long long numerator, long long denominator) { return (numerator + denominator - 1) / denominator; }

long long floor_divide(long long numerator, long long denominator) {
    const long long quotient = numerator / denominator;
    return (numerator % denominator != 0 && (numerator < 0) != (denominator < 0)) ? quotient - 1 : quotient;
}

int prescale_factor(int destination, int source) {
    const long long most = std::max(1LL, max_prescaled_side / source);
    return static_cast<int>(std::clamp(divide_up(destination, source), 1LL, most));
}

// Four 8-bit channels widened to 16 bits each, for a pixel between two weighings.
using Wide = std::uint64_t;

Wide widen(std::uint32_t argb) {
    Wide wide = 0;
    for (int channel = 0; channel < 4; ++channel) wide |= Wide((argb >> (8 * channel)) & 0xFF) << (16 * channel);
    return wide;
}

// The two pixels weighed, each channel in 256ths of a level (at most 255 * 256).
Wide blend_wide(std::uint32_t near, std::uint32_t far, int weight) {
    return widen(near) * Wide(256 - weight) + widen(far) * Wide(weight);
}

std::uint32_t narrow_once(Wide wide) {
    std::uint32_t argb = 0;
    for (int channel = 0; channel < 4; ++channel) {
        const auto level = static_cast<std::uint32_t>(((wide >> (16 * channel)) & 0xFFFF) + 128) >> 8;
        argb |= level << (8 * channel);
    }
    return argb;
}

std::uint32_t blend_twice(Wide top, Wide bottom, int weight) {
    std::uint32_t argb = 0;
    for (int channel = 0; channel < 4; ++channel) {
        const auto upper = static_cast<std::uint32_t>((top >> (16 * channel)) & 0xFFFF);
        const auto lower = static_cast<std::uint32_t>((bottom >> (16 * channel)) & 0xFFFF);
        const std::uint32_t level = (upper * std::uint32_t(256 - weight) + lower * std::uint32_t(weight) + 32768) >> 16;
        argb |= level << (8 * channel);
    }
    return argb;
}

}  // namespace

ScaleSteps scale_steps(Extent source, Extent destination, Scaling scaling) {
    if (source.width <= 0 || source.height <= 0) return {};
    switch (scaling) {
        case Scaling::integer:
            return {{1, 1}, Filter::nearest};
        case Scaling::smooth:
            return {{1, 1}, Filter::linear};
        case Scaling::sharp:
            break;
    }
    return {{prescale_factor(destination.width, source.width), prescale_factor(destination.height, source.height)},
            Filter::linear};
}

PictureScaler::PictureScaler(Extent source, Extent destination, Scaling scaling)
    : source_(source), destination_(destination) {
    if (source.width <= 0 || source.height <= 0 || destination.width <= 0 || destination.height <= 0) {
        source_ = destination_ = {};
        return;
    }
    const ScaleSteps steps = scale_steps(source, destination, scaling);
    columns_ = taps(source.width, steps.prescale.width, destination.width, steps.last_stretch);
    rows_ = taps(source.height, steps.prescale.height, destination.height, steps.last_stretch);
}

// Destination pixel i's centre lies at (i + 1/2) * length / destination in the (prescaled)
// source; bilinear weighs the pixel centres either side of it.
std::vector<PictureScaler::Tap> PictureScaler::taps(int source, int factor, int destination, Filter filter) {
    std::vector<Tap> out(static_cast<std::size_t>(destination));
    const long long length = static_cast<long long>(source) * factor;
    for (int i = 0; i < destination; ++i) {
        Tap& tap = out[static_cast<std::size_t>(i)];
        if (filter == Filter::nearest) {
            tap.near = tap.far = static_cast<int>((2LL * i + 1) * length / (2LL * destination));
            continue;
        }
        const long long position = floor_divide((2LL * i + 1) * length * 256, 2LL * destination) - 128;  // 256ths
        const long long left = floor_divide(position, 256);
        const long long near = std::clamp(left, 0LL, length - 1);
        const long long far = std::clamp(left + 1, 0LL, length - 1);
        tap.near = static_cast<int>(near / factor);
        tap.far = static_cast<int>(far / factor);
        tap.weight = tap.near == tap.far ? 0 : static_cast<int>(position - left * 256);
    }
    return out;
}

std::pair<int, int> PictureScaler::rows_reached(int first, int last) const {
    int from = -1;
    int to = -2;
    for (int y = 0; y < destination_.height; ++y) {
        const Tap& tap = rows_[static_cast<std::size_t>(y)];
        const bool reached = (tap.near >= first && tap.near <= last) || (tap.weight != 0 && tap.far >= first && tap.far <= last);
        if (!reached) continue;
        if (from < 0) from = y;
        to = y;
    }
    return {from, to};
}

void PictureScaler::scale_rows(std::span<const std::uint32_t> picture, int first, int last, std::uint32_t* out,
                               std::ptrdiff_t pitch) const {
    assert(picture.size() >= std::size_t(source_.width) * std::size_t(source_.height) &&
           "scale the picture the scaler was made for");
    first = std::max(first, 0);
    last = std::min(last, destination_.height - 1);
    const auto width = static_cast<std::size_t>(destination_.width);
    const auto source_row = [&](int y) { return picture.data() + std::size_t(y) * std::size_t(source_.width); };
    // Two source rows stretched across, kept while the next destination rows reuse them.
    std::vector<Wide> upper(width);
    std::vector<Wide> lower(width);
    int upper_row = -1;
    int lower_row = -1;
    const auto widened = [&](int y, std::vector<Wide>& buffer, int& held) {
        if (held == y) return;
        const std::uint32_t* row = source_row(y);
        for (std::size_t x = 0; x < width; ++x) {
            const Tap& tap = columns_[x];
            buffer[x] = blend_wide(row[tap.near], row[tap.far], tap.weight);
        }
        held = y;
    };
    const Tap* previous = nullptr;
    for (int y = first; y <= last; ++y, out += pitch) {
        const Tap& tap = rows_[static_cast<std::size_t>(y)];
        // Rows drawn from the same source rows alike are the same pixels.
        if (previous != nullptr && previous->near == tap.near && previous->far == tap.far &&
            previous->weight == tap.weight) {
            std::memcpy(out, out - pitch, width * sizeof *out);
            previous = &tap;
            continue;
        }
        previous = &tap;
        if (tap.weight == 0) {
            const std::uint32_t* row = source_row(tap.near);
            for (std::size_t x = 0; x < width; ++x) {
                const Tap& column = columns_[x];
                out[x] = column.weight == 0 ? row[column.near]
                                            : narrow_once(blend_wide(row[column.near], row[column.far], column.weight));
            }
            continue;
        }
        // The row above may be the one below of the last destination row: swap, not redo.
        if (lower_row == tap.near) {
            std::swap(upper, lower);
            std::swap(upper_row, lower_row);
        }
        widened(tap.near, upper, upper_row);
        widened(tap.far, lower, lower_row);
        for (std::size_t x = 0; x < width; ++x) out[x] = blend_twice(upper[x], lower[x], tap.weight);
    }
}

std::vector<std::uint32_t> scale_picture(std::span<const std::uint32_t> picture, Extent source, Extent destination,
                                         Scaling scaling) {
    const PictureScaler scaler(source, destination, scaling);
    const Extent size = scaler.destination();
    std::vector<std::uint32_t> out(std::size_t(size.width) * std::size_t(size.height));
    if (!out.empty()) scaler.scale_rows(picture, 0, size.height - 1, out.data(), size.width);
    return out;
}

}  // namespace pc

// SPDX-License-Identifier: MIT
// A picture of ARGB pixels scaled to a window's size as the window shows it: whole-factor
// nearest-neighbour, a bilinear stretch, or both (sharp). For displays that scale on the
// CPU; it draws only the rows asked for, so a change costs its band. Nothing here knows a
// window or a graphics library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace pc {

struct Extent {
    int width = 0;
    int height = 0;
    friend bool operator==(const Extent&, const Extent&) = default;
};

enum class Scaling { sharp, integer, smooth };
enum class Filter { nearest, linear };

// How a picture reaches a destination size: enlarged by whole factors nearest-neighbour,
// then stretched the rest of the way with the last filter.
struct ScaleSteps {
    Extent prescale{1, 1};
    Filter last_stretch = Filter::nearest;
    friend bool operator==(const ScaleSteps&, const ScaleSteps&) = default;
};

//  integer: nearest-neighbour only (the destination is a whole multiple, or a shrink).
//  smooth:  one bilinear stretch.
//  sharp:   whole factors rounded up (no side past 8192), then bilinear for the rest, so
//           pixel edges stay crisp at any size.
[[nodiscard]] ScaleSteps scale_steps(Extent source, Extent destination, Scaling scaling);

class PictureScaler {
public:
    PictureScaler() = default;
    PictureScaler(Extent source, Extent destination, Scaling scaling);

    [[nodiscard]] Extent source() const { return source_; }
    [[nodiscard]] Extent destination() const { return destination_; }

    // The destination rows that source rows `first`..`last` reach, as a first and last
    // (first > last: none).
    [[nodiscard]] std::pair<int, int> rows_reached(int first, int last) const;

    // Destination rows `first`..`last` of the scaled `picture` (source().width pixels a
    // row): `out` is destination row `first`, and rows are `pitch` pixels apart.
    void scale_rows(std::span<const std::uint32_t> picture, int first, int last, std::uint32_t* out,
                    std::ptrdiff_t pitch) const;

private:
    // One destination pixel's two source pixels along an axis, the far one weighing
    // `weight` 256ths (0 for nearest).
    struct Tap {
        int near = 0;
        int far = 0;
        int weight = 0;
    };
    static std::vector<Tap> taps(int source, int factor, int destination, Filter filter);

    Extent source_;
    Extent destination_;
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
};

// The whole picture scaled: destination.width * destination.height pixels.
[[nodiscard]] std::vector<std::uint32_t> scale_picture(std::span<const std::uint32_t> picture, Extent source,
                                                       Extent destination, Scaling scaling);

}  // namespace pc

// SPDX-License-Identifier: MIT
// The graphics library binomap calls: adapter detection, driver files loaded from the
// current folder, error codes and messages, and pixels. Each call works on the current
// Library (library.hpp), which the program's entry or a test makes current.
#pragma once

#include <cstdint>

namespace graphics {

// Error codes of graphresult. A driver may also report a status of its own, 1 to 255.
enum : std::int16_t {
    grOk = 0,
    grNoInitGraph = -1,
    grNotDetected = -2,
    grFileNotFound = -3,
    grInvalidDriver = -4,
    grNoLoadMem = -5,
    grNoScanMem = -6,
    grNoFloodMem = -7,
    grFontNotFound = -8,
    grNoFontMem = -9,
    grInvalidMode = -10,
    grError = -11,
    grIOerror = -12,
    grInvalidFont = -13,
    grInvalidFontNum = -14,
    grInvalidPrnInit = -16,
    grPrnNotLinked = -17,
    grInvalidVersion = -18,
};

// Asks for detection with *graphdriver == 0; stores the adapter code (or an error code) in
// *graphdriver and the mode number in *graphmode. `path` names the driver folder; the empty
// string is the current folder. Only detection is offered: any other *graphdriver fails
// with grNotDetected. On failure the display stays in text mode.
void initgraph(std::int16_t* graphdriver, std::int16_t* graphmode, const char* path);
// The code of the last operation; reading it resets it to 0.
[[nodiscard]] std::int16_t graphresult();
// The message for a code; valid until the next call. The file-name forms of -3 and -4
// carry the bare name of the driver file initgraph last tried; this library loads no fonts,
// so those of -8 and -13 carry an empty name.
[[nodiscard]] const char* grapherrormsg(std::int16_t errorcode);
void clearviewport();
void putpixel(int x, int y, int colour);
void closegraph();

}  // namespace graphics

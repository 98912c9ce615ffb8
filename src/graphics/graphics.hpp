// The graphics library binomap calls: adapter detection, driver files loaded from the
// current folder, error codes and messages, and pixels. Its state is the library's own.
#pragma once

#include <cstdint>

namespace graphics {

// Error codes of graphresult.
enum : std::int16_t {
    grOk = 0,
    grNoInitGraph = -1,
    grNotDetected = -2,
    grFileNotFound = -3,
    grInvalidDriver = -4,
    grNoLoadMem = -5,
    grInvalidMode = -10,
    grIOerror = -12,
};

// Asks for detection with *graphdriver == 0; stores the adapter code (or an error code) in
// *graphdriver and the mode number in *graphmode. `path` names the driver folder; the empty
// string is the current folder.
void initgraph(std::int16_t* graphdriver, std::int16_t* graphmode, const char* path);
// The code of the last operation; reading it resets it to 0.
[[nodiscard]] std::int16_t graphresult();
// The message for a code; valid until the next call.
[[nodiscard]] const char* grapherrormsg(std::int16_t errorcode);
void clearviewport();
void putpixel(int x, int y, int colour);
void closegraph();

}  // namespace graphics

// SPDX-License-Identifier: MIT
// grapherrormsg's texts by code; a code without one is "Graphics error (N)".
#include "graphics/messages.hpp"

#include "graphics/graphics.hpp"

namespace graphics {

// Picks the text by code and returns it as a new string that the caller owns. Codes -3 and -4 put
// the driver's file name in the text, -8 and -13 the font's; the other codes ignore both names.
std::string error_message(std::int16_t code, std::string_view driver_file, std::string_view font_file) {
    // `text` must end with its opening parenthesis, since only the closing one is added here. An
    // empty name still gives a whole message: "Font file not found ()".
    const auto with_file = [](std::string_view text, std::string_view file) {
        return std::string(text) + std::string(file) + ")";
    };
    switch (code) {
        case grOk: return "No error";
        case grNoInitGraph: return "(BGI) graphics not installed";
        case grNotDetected: return "Graphics hardware not detected";
        case grFileNotFound: return with_file("Device driver file not found (", driver_file);
        case grInvalidDriver: return with_file("Invalid device driver file (", driver_file);
        case grNoLoadMem: return "Not enough memory to load driver";
        case grNoScanMem: return "Out of memory in scan fill";
        case grNoFloodMem: return "Out of memory in flood fill";
        case grFontNotFound: return with_file("Font file not found (", font_file);
        case grNoFontMem: return "Not enough memory to load font";
        case grInvalidMode: return "Invalid graphics mode for selected driver";
        case grError: return "Graphics error";
        case grIOerror: return "Graphics I/O error";
        case grInvalidFont: return with_file("Invalid font file (", font_file);
        case grInvalidFontNum: return "Invalid font number";
        case grInvalidPrnInit: return "Invalid Printer Initialize";
        case grPrnNotLinked: return "Printer Module Not Linked";
        case grInvalidVersion: return "Invalid File Version Number";
        // The enum skips -15, so that code lands here, as does a positive status from a driver: 7
        // gives "Graphics error (7)".
        default: return "Graphics error (" + std::to_string(code) + ")";
    }
}

}  // namespace graphics

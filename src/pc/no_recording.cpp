// The build without giflib (WebAssembly) has no recordings: the setting is refused when
// it is read, and anything else that asks for one is told why.
#include "pc/screen_recording.hpp"

namespace pc {

bool recordings_built() { return false; }

std::unique_ptr<ScreenRecording> open_recording(const std::string& /*path*/, int /*width*/, int /*height*/) {
    throw RecordingError("recordings are not in this build (it has no GIF writer)");
}

std::unique_ptr<ScreenRecording> open_numbered_recording(int width, int height) {
    return open_recording("", width, height);
}

}  // namespace pc

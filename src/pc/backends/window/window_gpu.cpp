// SPDX-License-Identifier: MIT
// A GPU's presence, told from what SDL and the display server say of themselves, never by
// creating a GL context: that would load Mesa's software rasterizer (over 100 MB) where
// there is none.
#include "pc/backends/window/window_gpu.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string_view>

namespace pc {
namespace {

bool set_to_one_of(const char* variable, std::initializer_list<std::string_view> values) {
    const char* value = std::getenv(variable);
    if (value == nullptr) return false;
    for (const std::string_view one : values) {
        if (SDL_strcasecmp(value, one.data()) == 0) return true;
    }
    return false;
}

bool mesa_told_software() {
    return set_to_one_of("LIBGL_ALWAYS_SOFTWARE", {"1", "true", "yes"}) ||
           set_to_one_of("GALLIUM_DRIVER", {"llvmpipe", "softpipe", "swrast"});
}

// The renderer SDL_CreateRenderer would take: the one SDL_RENDER_DRIVER names, else the
// first accelerated one.
bool accelerated_renderer_available() {
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    bool any = false;
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) != 0) continue;
        const bool accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
        if (named != nullptr && *named != '\0' && SDL_strcasecmp(named, info.name) == 0) return accelerated;
        any = any || accelerated;
    }
    return any;
}

// An X server offers direct rendering on a GPU through DRI (or NVIDIA's own extension);
// without, Mesa draws in software. libX11 is SDL's own, so asking costs no library.
bool x_server_renders_directly(void* display) {
    using QueryExtension = int (*)(void*, const char*, int*, int*, int*);
    void* x11 = SDL_LoadObject("libX11.so.6");
    if (x11 == nullptr) return true;  // cannot tell: the renderer's own word stands
    const auto query = reinterpret_cast<QueryExtension>(SDL_LoadFunction(x11, "XQueryExtension"));
    bool direct = query == nullptr;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0;
        int event = 0;
        int error = 0;
        if (query != nullptr && query(display, extension, &opcode, &event, &error) != 0) direct = true;
    }
    SDL_UnloadObject(x11);
    return direct;
}

bool render_node_present() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().starts_with("renderD")) return true;
    }
    return false;
}

bool display_renders_directly(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return true;
    switch (info.subsystem) {
        case SDL_SYSWM_X11:
            return x_server_renders_directly(info.info.x11.display);
        case SDL_SYSWM_WAYLAND:
            return render_node_present();
        default:
            return true;
    }
}

}  // namespace

bool gpu_would_draw(SDL_Window* window) {
    return !mesa_told_software() && accelerated_renderer_available() && display_renders_directly(window);
}

}  // namespace pc

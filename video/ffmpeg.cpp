/*
 * Opens FFmpeg's libraries at run time and looks up each listed function by name into a table of
 * pointers. The first call to ffmpeg() does the work through load(), and its outcome, failure
 * included, is kept for the rest of the run. Callers get the table only when nothing was missing.
 */
#include "video/ffmpeg.hpp"

#include "platform/platform.hpp"

#include <mutex>

namespace video {
namespace {

struct Loaded {
    Ffmpeg functions;
    std::string why; // empty when every function was found
};

// The libraries of the major versions this program was built against, whose functions it calls
// as their headers said them.
Loaded load() {
    Loaded loaded;
    struct Library {
        const char* name;
        int major;
        void* handle = nullptr;
    } libraries[] = {{"avutil", LIBAVUTIL_VERSION_MAJOR},
                     {"avcodec", LIBAVCODEC_VERSION_MAJOR},
                     {"avformat", LIBAVFORMAT_VERSION_MAJOR},
                     {"swscale", LIBSWSCALE_VERSION_MAJOR}};
    for (Library& library : libraries) {
        library.handle = platform::load_library(library.name, library.major);
        if (!library.handle) {
            // The first library missing ends the load, before any function is looked up.
            loaded.why = "FFmpeg's " + platform::library_file(library.name, library.major) +
                         " is not installed";
            return loaded;
        }
    }
    const auto handle_of = [&libraries](const char* name) {
        for (const Library& library : libraries)
            if (std::string(library.name) == name) return library.handle;
        return static_cast<void*>(nullptr);
    };
// For (avutil, av_strdup) this looks up "av_strdup" in avutil's handle and casts it to the
// header's type. decltype only names ::av_strdup, so the program need not link to it. The first
// missing name stays in why, though the rest are still looked up.
#define VIDEO_FFMPEG_LOAD(library, name)                                                           \
    loaded.functions.name = reinterpret_cast<decltype(&::name)>(                                   \
        platform::library_function(handle_of(#library), #name));                                   \
    if (!loaded.functions.name && loaded.why.empty())                                              \
        loaded.why = "FFmpeg's library " #library " has no " #name;
    VIDEO_FFMPEG_FUNCTIONS(VIDEO_FFMPEG_LOAD)
#undef VIDEO_FFMPEG_LOAD
    return loaded;
}

} // namespace

const Ffmpeg* ffmpeg(std::string& why) {
    static std::once_flag once;
    static Loaded loaded;
    // Threads calling at the same time wait here until the one load is done.
    std::call_once(once, [] { loaded = load(); });
    // Overwritten on every call, and emptied on success.
    why = loaded.why;
    return loaded.why.empty() ? &loaded.functions : nullptr;
}

} // namespace video

#include "hosts/desktop/wayland_canvas.hpp"

#ifdef ORCHARD_WAYLAND
#include "platform/platform.hpp"

#include <SDL_syswm.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>
#include <wayland-client.h>
#endif

namespace desktop {
#ifdef ORCHARD_WAYLAND
namespace {

// A compositor that still reads every buffer given it is not waited for beyond this many: the
// next one is drawn over the oldest.
constexpr std::size_t MOST_BUFFERS = 3;

struct Buffer {
    wl_buffer* buffer = nullptr;
    platform::SharedMemory memory;
    bool busy = false; // the compositor has it and has not given it back
    // What it lacks of the surface: the parts drawn since it was last given, or all of it.
    std::vector<SDL_Rect> stale;
    bool all_stale = true;
};

void released(void* data, wl_buffer*) {
    static_cast<Buffer*>(data)->busy = false;
}
const wl_buffer_listener BUFFER_LISTENER{&released};

void announced(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t) {
    if (std::strcmp(interface, wl_shm_interface.name) == 0)
        *static_cast<wl_shm**>(data) =
            static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}
void withdrawn(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener REGISTRY_LISTENER{&announced, &withdrawn};

class SharedCanvas final : public WaylandCanvas {
  public:
    SharedCanvas(SDL_Window* window, wl_display* display, wl_surface* surface)
        : window_(window), display_(display), surface_(surface),
          queue_(wl_display_create_queue(display)) {
        buffers_.reserve(MOST_BUFFERS);
    }
    ~SharedCanvas() override {
        drop_buffers();
        if (canvas_) SDL_FreeSurface(canvas_);
        if (shm_) wl_shm_destroy(shm_);
        if (registry_) wl_registry_destroy(registry_);
        wl_display_flush(display_);
        wl_event_queue_destroy(queue_);
    }
    SharedCanvas(const SharedCanvas&) = delete;
    SharedCanvas& operator=(const SharedCanvas&) = delete;

    // Our own queue, so that the compositor's answers to us never pass through SDL's.
    bool find_shm() {
        auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue_);
        registry_ = wl_display_get_registry(wrapped);
        wl_proxy_wrapper_destroy(wrapped);
        wl_registry_add_listener(registry_, &REGISTRY_LISTENER, &shm_);
        wl_display_roundtrip_queue(display_, queue_);
        return shm_ != nullptr;
    }

    SDL_Surface* surface() override {
        int width = 0, height = 0;
        SDL_GetWindowSizeInPixels(window_, &width, &height);
        if (width <= 0 || height <= 0) return nullptr;
        if (canvas_ && canvas_->w == width && canvas_->h == height) return canvas_;
        drop_buffers();
        if (canvas_) SDL_FreeSurface(canvas_);
        canvas_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
        return canvas_;
    }

    void present(const SDL_Rect* parts, int count) override {
        if (!canvas_ || count <= 0) return;
        wl_display_dispatch_queue_pending(display_, queue_);
        for (Buffer& b : buffers_)
            if (!b.all_stale) b.stale.insert(b.stale.end(), parts, parts + count);
        Buffer* free = free_buffer();
        if (!free) return;
        const auto row_bytes = std::size_t(canvas_->w) * 4;
        auto* to = static_cast<std::uint8_t*>(free->memory.bytes);
        const auto* from = static_cast<const std::uint8_t*>(canvas_->pixels);
        const auto pitch = std::size_t(canvas_->pitch);
        if (free->all_stale) {
            for (int y = 0; y < canvas_->h; ++y)
                std::memcpy(to + std::size_t(y) * row_bytes, from + std::size_t(y) * pitch,
                            row_bytes);
        } else {
            for (const SDL_Rect& r : free->stale)
                for (int y = r.y; y < r.y + r.h; ++y)
                    std::memcpy(to + std::size_t(y) * row_bytes + std::size_t(r.x) * 4,
                                from + std::size_t(y) * pitch + std::size_t(r.x) * 4,
                                std::size_t(r.w) * 4);
        }
        free->stale.clear();
        free->all_stale = false;
        free->busy = true;
        int logical_width = 0, logical_height = 0;
        SDL_GetWindowSize(window_, &logical_width, &logical_height);
        const int scale = logical_width > 0 ? std::max(1, canvas_->w / logical_width) : 1;
        // The scale goes with the buffer it is for, in the same commit. (SDL 2.26 sets the
        // same one itself as the window's scale changes, on a commit of its own.)
        wl_surface_set_buffer_scale(surface_, scale);
        wl_surface_attach(surface_, free->buffer, 0, 0);
        if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >=
            WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
            for (int i = 0; i < count; ++i)
                wl_surface_damage_buffer(surface_, parts[i].x, parts[i].y, parts[i].w, parts[i].h);
        } else {
            wl_surface_damage(surface_, 0, 0, INT32_MAX, INT32_MAX);
        }
        wl_surface_commit(surface_);
        wl_display_flush(display_);
    }

  private:
    // A buffer the compositor is done with, or a new one while there are few.
    Buffer* free_buffer() {
        for (Buffer& b : buffers_)
            if (!b.busy) return &b;
        if (buffers_.size() < MOST_BUFFERS) return new_buffer();
        wl_display_roundtrip_queue(display_, queue_);
        for (Buffer& b : buffers_)
            if (!b.busy) return &b;
        Buffer& oldest = buffers_.front();
        oldest.all_stale = true;
        return &oldest;
    }

    Buffer* new_buffer() {
        const int stride = canvas_->w * 4;
        const std::size_t bytes = std::size_t(stride) * std::size_t(canvas_->h);
        const platform::SharedMemory memory = platform::shared_memory(bytes);
        if (memory.file == platform::NO_FILE) return nullptr;
        wl_shm_pool* pool = wl_shm_create_pool(shm_, memory.file, std::int32_t(bytes));
        wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, canvas_->w, canvas_->h, stride,
                                                      WL_SHM_FORMAT_XRGB8888);
        wl_shm_pool_destroy(pool);
        platform::close(memory.file); // the compositor has it
        buffers_.push_back({buffer, memory, false, {}, true});
        // Its place in the vector is kept: there are never more than MOST_BUFFERS.
        wl_buffer_add_listener(buffer, &BUFFER_LISTENER, &buffers_.back());
        return &buffers_.back();
    }

    void drop_buffers() {
        for (Buffer& b : buffers_) {
            wl_buffer_destroy(b.buffer);
            platform::unmap(b.memory);
        }
        buffers_.clear();
    }

    SDL_Window* window_;
    wl_display* display_;
    wl_surface* surface_;
    wl_event_queue* queue_;
    wl_registry* registry_ = nullptr;
    wl_shm* shm_ = nullptr;
    SDL_Surface* canvas_ = nullptr;
    std::vector<Buffer> buffers_; // reserved for MOST_BUFFERS: the listeners hold their places
};

} // namespace

bool wayland_display_lost(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_WAYLAND &&
           wl_display_get_error(info.info.wl.display) != 0;
}

std::unique_ptr<WaylandCanvas> WaylandCanvas::open(SDL_Window* window, std::string& error) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return nullptr;
    auto canvas =
        std::make_unique<SharedCanvas>(window, info.info.wl.display, info.info.wl.surface);
    if (!canvas->find_shm()) {
        error = "the Wayland compositor lends no shared memory for the window's pixels";
        return nullptr;
    }
    return canvas;
}

#else
// Built without Wayland's client library: a Wayland window is drawn through a renderer, and a
// lost compositor is told from a close by SDL alone.
bool wayland_display_lost(SDL_Window*) {
    return false;
}

std::unique_ptr<WaylandCanvas> WaylandCanvas::open(SDL_Window*, std::string&) {
    return nullptr;
}
#endif

} // namespace desktop

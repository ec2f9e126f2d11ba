#include "hosts/desktop/screen_view.hpp"

#include "hosts/core/paused_look.hpp"
#include "hosts/core/window_fit.hpp"
#include "icon/icon.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace desktop {

namespace {

// The reason SDL gives, or ours where it gives none (as SDL 2.26's Wayland driver, asked for a
// window surface it does not have).
std::string reason(const char* ours) {
    const std::string sdl = SDL_GetError();
    return sdl.empty() ? ours : sdl;
}

} // namespace

ScreenView::~ScreenView() {
    wayland_.reset();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (canvas_) SDL_FreeSurface(canvas_);
    if (window_) SDL_DestroyWindow(window_);
}

bool ScreenView::open(const std::string& title, WindowSize size, bool fullscreen, Scaling scaling,
                      std::string& error, bool size_given, bool maximised) {
    // The picture is scaled here and handed to the window system as it is: no 3D pipeline,
    // which on a machine without a graphics card would be emulated at great cost.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    scaling_ = scaling;
    // The window manager's frame is not known before the window is shown: a usual one is
    // allowed for.
    SDL_Rect bounds{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) bounds = {0, 0, 1 << 14, 1 << 14};
    const core::Area usable{bounds.x, bounds.y, bounds.w, bounds.h};
    const core::Size fitted =
        size_given ? core::fitted_window({size.width, size.height}, usable, core::USUAL_FRAME)
                   : core::first_window(usable, core::USUAL_FRAME);
    const core::Point at = core::window_place(fitted, usable, core::USUAL_FRAME);
    window_ = SDL_CreateWindow(title.c_str(), at.x, at.y, fitted.width, fitted.height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                   (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) |
                                   (maximised ? SDL_WINDOW_MAXIMIZED : 0));
    if (!window_) {
        error = reason("the window system made no window");
        return false;
    }
    // SDL 2's Wayland driver has no window surface of its own, only one it makes over a
    // renderer and sends whole each frame. The picture is drawn into our own surface as on
    // X, and only the parts that changed go to the compositor: in shared memory, or where the
    // compositor lends none, through a renderer's texture.
    SDL_ClearError();
    if (std::string(SDL_GetCurrentVideoDriver()) == "wayland") {
        std::string why;
        wayland_ = WaylandCanvas::open(window_, why);
        if (!wayland_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!wayland_ && !renderer_) {
            error = why.empty() ? reason("no renderer for the window") : why;
            return false;
        }
        if (!canvas()) {
            error = reason("no pixels to draw the window into");
            return false;
        }
    } else if (!SDL_GetWindowSurface(window_)) {
        error = reason("the window has no pixels to draw into");
        return false;
    }
    maximised_before_fullscreen_ = maximised; // a window that opens full screen leaves it so
    SDL_StopTextInput(); // keys come as key presses; no input method gets in between
    // Not drawn yet: the first frame or the X server's word that the window is shown (an
    // exposure) draws it, whichever comes first. Black drawn here would cost a whole window's
    // trip to the X server a moment before the first frame, on the way to the home picture.
    return true;
}

void ScreenView::finish_opening() {
    if (opening_finished_ || !window_) return;
    opening_finished_ = true;
    SDL_SetWindowMinimumSize(window_, SMALLEST_WINDOW.width, SMALLEST_WINDOW.height);
    std::vector<std::uint8_t> icon = icon::icon_rgba(4 * icon::ICON_PIXELS);
    if (SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
            icon.data(), 4 * icon::ICON_PIXELS, 4 * icon::ICON_PIXELS, 32, 16 * icon::ICON_PIXELS,
            SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(window_, picture);
        SDL_FreeSurface(picture);
    }
    SDL_ShowCursor(SDL_DISABLE); // over the window only
}

// Only the parts of the screen that changed are scaled again and handed to the window system:
// during play most of the picture stays as it was.
void ScreenView::show(const capture::Frame& frame, const screen::Boxes& boxes) {
    const std::optional<Place> where = place();
    const bool same_window =
        where && where->surface->w == drawn_width_ && where->surface->h == drawn_height_;
    if (!have_frame_ || !same_window || frame.colours != frame_.colours) {
        frame_ = frame;
        have_frame_ = true;
        redraw();
        return;
    }
    frame_ = frame;
    std::vector<SDL_Rect> changed;
    const SDL_Rect& r = where->rect;
    const Scaler& scaler = scaler_for(r);
    for (const screen::Box& box : boxes) {
        const auto [top, bottom] = scaler.rows_showing(box.y, box.y + box.height);
        const auto [first, last] = scaler.columns_showing(box.x, box.x + box.width);
        if (bottom > top && last > first)
            changed.push_back({r.x + first, r.y + top, last - first, bottom - top});
    }
    if (changed.empty()) return;
    for (const SDL_Rect& box : changed)
        draw_box(*where, box.y - r.y, box.y - r.y + box.h, box.x - r.x, box.x - r.x + box.w);
    const std::vector<core::Overlay>& over = overlays(*where);
    const bool covered = std::any_of(over.begin(), over.end(), [&](const core::Overlay& o) {
        const SDL_Rect rect{o.x, o.y, o.width, o.height};
        return std::any_of(changed.begin(), changed.end(),
                           [&](const SDL_Rect& box) { return SDL_HasIntersection(&rect, &box); });
    });
    if (covered) draw_overlays(*where, changed);
    present(changed.data(), int(changed.size()));
}

SDL_Surface* ScreenView::canvas() {
    if (wayland_) return wayland_->surface();
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0)
        return nullptr;
    if (canvas_ && canvas_->w == width && canvas_->h == height) return canvas_;
    if (texture_) SDL_DestroyTexture(texture_);
    if (canvas_) SDL_FreeSurface(canvas_);
    texture_ = nullptr;
    canvas_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (canvas_)
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     width, height);
    if (!texture_ && canvas_) {
        SDL_FreeSurface(canvas_);
        canvas_ = nullptr;
    }
    return canvas_;
}

void ScreenView::present(const SDL_Rect* parts, int count) {
    if (wayland_) {
        wayland_->present(parts, count);
        return;
    }
    if (!renderer_) {
        SDL_UpdateWindowSurfaceRects(window_, parts, count);
        return;
    }
    for (int i = 0; i < count; ++i) {
        const SDL_Rect& part = parts[i];
        const auto* pixels =
            static_cast<const BYTE*>(canvas_->pixels) + part.y * canvas_->pitch + part.x * 4;
        SDL_UpdateTexture(texture_, &part, pixels, canvas_->pitch);
    }
    // The texture is the window's size in pixels: copied as it is, never scaled.
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

const std::vector<core::Overlay>& ScreenView::overlays(const Place& where) {
    const SDL_Rect& r = where.rect;
    if (overlays_at_ && overlays_at_->x == r.x && overlays_at_->y == r.y &&
        overlays_at_->w == r.w && overlays_at_->h == r.h)
        return overlays_;
    const core::Area picture{r.x, r.y, r.w, r.h};
    overlays_.clear();
    if (notice_) overlays_.push_back(core::notice_overlay(*notice_, picture, recording_sign_));
    if (recording_sign_) overlays_.push_back(core::recording_overlay(picture));
    overlays_at_ = r;
    return overlays_;
}

// Each overlay is blended over a freshly drawn picture, never over itself.
void ScreenView::draw_overlays(const Place& where, std::vector<SDL_Rect>& updated) {
    const SDL_Rect& r = where.rect;
    const std::vector<core::Overlay>& over = overlays(where);
    for (const core::Overlay& o : over) {
        const SDL_Rect rect{o.x, o.y, o.width, o.height};
        SDL_Rect under{};
        if (!SDL_IntersectRect(&rect, &r, &under)) continue;
        draw_box(where, under.y - r.y, under.y - r.y + under.h, under.x - r.x,
                 under.x - r.x + under.w);
        updated.push_back(under);
    }
    for (const core::Overlay& o : over) {
        SDL_Surface* picture =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(o.argb.data()), o.width,
                                               o.height, 32, o.width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (!picture) continue;
        SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
        SDL_Rect target{o.x, o.y, o.width, o.height};
        SDL_SetClipRect(where.surface, &r);
        SDL_BlitSurface(picture, nullptr, where.surface, &target);
        SDL_SetClipRect(where.surface, nullptr);
        SDL_FreeSurface(picture);
    }
}

void ScreenView::set_notice(const std::optional<std::string>& text) {
    if (text == notice_) return;
    notice_ = text;
    overlays_at_.reset();
    redraw();
}

void ScreenView::set_recording_sign(bool on) {
    if (on == recording_sign_) return;
    recording_sign_ = on;
    overlays_at_.reset();
    redraw();
}

std::optional<ScreenView::Place> ScreenView::place() {
    // in the display's pixels
    SDL_Surface* surface = wayland_ || renderer_ ? canvas() : SDL_GetWindowSurface(window_);
    if (!surface) return std::nullopt;
    const core::PixelBox box =
        core::picture_pixels(surface->w, surface->h, scaling_ == Scaling::INTEGER);
    return Place{surface, {box.x, box.y, box.width, box.height}};
}

const Scaler& ScreenView::scaler_for(const SDL_Rect& rect) {
    if (!scaler_ || scaler_->width() != rect.w || scaler_->height() != rect.h)
        scaler_.emplace(rect.w, rect.h);
    return *scaler_;
}

void ScreenView::draw_box(const Place& where, int first, int end, int left, int right) {
    SDL_Surface* surface = where.surface;
    const SDL_Rect& r = where.rect;
    const Scaler& scaler = scaler_for(r);
    pixels_scaled_ +=
        std::uint64_t(std::max(0, end - first)) * std::uint64_t(std::max(0, right - left));
    if (surface->format->BytesPerPixel == 4 && surface->format->Rshift == 16 &&
        surface->format->Gshift == 8 && surface->format->Bshift == 0) {
        SDL_LockSurface(surface);
        auto* origin = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(surface->pixels) +
                                                        r.y * surface->pitch) +
                       r.x;
        scaler.scale_shared(drawn(), origin, surface->pitch / int(sizeof(std::uint32_t)), first,
                            end, left, right);
        SDL_UnlockSurface(surface);
        return;
    }
    // another pixel layout: scale into our own, then let SDL convert
    std::vector<std::uint32_t> scaled(std::size_t(r.w) * std::size_t(r.h));
    scaler.scale_shared(drawn(), scaled.data(), r.w, first, end, left, right);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
        scaled.data() + std::size_t(first) * std::size_t(r.w) + std::size_t(left), right - left,
        end - first, 32, r.w * 4, SDL_PIXELFORMAT_RGB888);
    SDL_Rect target{r.x + left, r.y + first, right - left, end - first};
    if (picture) SDL_BlitSurface(picture, nullptr, surface, &target);
    SDL_FreeSurface(picture);
}

// The whole window: black bars and the screen scaled, each pixel a crisp block, the blocks'
// edges blended over one pixel where the scale is not whole.
void ScreenView::redraw() {
    const std::optional<Place> where = place();
    if (!where) return;
    SDL_Surface* surface = where->surface;
    const SDL_Rect& r = where->rect;
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    const SDL_Rect bars[] = {{0, 0, surface->w, r.y},
                             {0, r.y + r.h, surface->w, surface->h - r.y - r.h},
                             {0, 0, r.x, surface->h},
                             {r.x + r.w, 0, surface->w - r.x - r.w, surface->h}};
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, black);
    if (have_frame_)
        draw_box(*where, 0, std::min(r.h, surface->h - r.y), 0, r.w);
    else
        SDL_FillRect(surface, &r, black);
    std::vector<SDL_Rect> whole;
    draw_overlays(*where, whole);
    drawn_width_ = surface->w;
    drawn_height_ = surface->h;
    const SDL_Rect all{0, 0, surface->w, surface->h};
    present(&all, 1);
}

void ScreenView::toggle_fullscreen(WindowSize plain) {
    const bool fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!fullscreen) maximised_before_fullscreen_ = maximised();
    SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Out of full screen the window is as it was before: maximised again (a window manager
    // reports it maximised no more while full screen), or at its plain size, which SDL would
    // otherwise go on taking for as large as the screen where no window manager restores it.
    if (fullscreen && maximised_before_fullscreen_)
        SDL_MaximizeWindow(window_);
    else if (fullscreen)
        SDL_SetWindowSize(window_, plain.width, plain.height);
    redraw();
}

bool ScreenView::maximised() const {
    return SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED;
}

core::Letterbox ScreenView::window_letterbox() const {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return core::letterbox(width, height, scaling_ == Scaling::INTEGER);
}

void ScreenView::set_title(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

void ScreenView::set_dimmed(bool dimmed) {
    if (dimmed == dimmed_) return;
    dimmed_ = dimmed;
    if (dimmed) {
        dimmed_frame_.pixels = frame_.pixels;
        dimmed_frame_.colours = core::paused_colours(frame_.colours);
    }
    redraw();
}

bool ScreenView::fullscreen() const {
    return SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
}

} // namespace desktop

#pragma once
// The window that shows the PC's screen: 4:3, letterboxed, crisp pixels at any size.
#include "hosts/core/monitor.hpp"
#include "hosts/core/overlay.hpp"
#include "hosts/desktop/scaler.hpp"
#include "hosts/desktop/settings.hpp"
#include "hosts/desktop/wayland_canvas.hpp"
#include "screen/changed_boxes.hpp"

#include <SDL.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

class ScreenView {
  public:
    ScreenView() = default;
    ~ScreenView();
    ScreenView(const ScreenView&) = delete;
    ScreenView& operator=(const ScreenView&) = delete;

    // Opens the window, fitted with its title bar into the display's usable area: at size
    // reduced to fit, or (with no size of the player's) the largest 4:3 up to 960x720.
    // false (with SDL's reason in error, or ours where SDL gives none) when there is no display.
    // On a Wayland display, which SDL 2 gives no window surface, the picture is drawn into a
    // surface of our own and handed to the compositor in shared memory, or where that cannot
    // be, as a renderer's texture.
    bool open(const std::string& title, WindowSize size, bool fullscreen, Scaling scaling,
              std::string& error, bool size_given = true, bool maximised = false);
    // Gives the window what its first picture need not wait for: its smallest size, its icon,
    // and no pointer over it. Once; each asks the X server or reads the cursor theme's files.
    void finish_opening();
    void set_title(const std::string& title);
    // Shows the screen dimmed (paused) or as it is; the screen itself is not touched.
    void set_dimmed(bool dimmed);
    bool fullscreen() const;
    // Shows a complete screen, of which the boxes changed since the last.
    void show(const capture::Frame& frame, const screen::Boxes& boxes);
    // Shows the last screen again (the window was exposed or resized).
    void redraw();
    // The screen the window shows (all black before the first).
    const capture::Frame& shown() const { return frame_; }
    // The picture as the window draws it: dimmed while paused.
    const capture::Frame& drawn() const { return dimmed_ ? dimmed_frame_ : frame_; }
    // Drawn over the picture, never into the screen (the captures take shown()): a notice, or
    // none, and the sign of a recording going on.
    void set_notice(const std::optional<std::string>& text);
    void set_recording_sign(bool on);
    // Full screen on or off; out of it, the window is given back its plain size.
    void toggle_fullscreen(WindowSize plain);
    bool maximised() const;
    // Where the screen lies in the window, in the window's coordinates (those of the mouse).
    core::Letterbox window_letterbox() const;
    SDL_Window* window() const { return window_; }
    // The window's pixels scaled since it opened: what showing the screens has cost, which a
    // frame of play keeps to the parts that changed.
    std::uint64_t pixels_scaled() const { return pixels_scaled_; }

  private:
    struct Place {
        SDL_Surface* surface;
        SDL_Rect rect; // where the screen goes in it
    };
    std::optional<Place> place();
    // Our own surface (and the renderer's texture) at the window's size in pixels, made anew
    // when that changes; null on X11, or when they cannot be made.
    SDL_Surface* canvas();
    // Hands the parts of the window drawn to the window system.
    void present(const SDL_Rect* parts, int count);
    // The scaler for the screen's place in the window, made anew when that changes size.
    const Scaler& scaler_for(const SDL_Rect& rect);
    // Scales the output rows first to end - 1, columns left to right - 1, of the screen into
    // the window's pixels.
    void draw_box(const Place& place, int first, int end, int left, int right);

    // The notice and the sign over the picture at its place, drawn again only when they or
    // the place change.
    const std::vector<core::Overlay>& overlays(const Place& where);
    // Draws the picture again under the overlays and the overlays over it, adding where to the
    // parts of the window to update.
    void draw_overlays(const Place& where, std::vector<SDL_Rect>& updated);

    SDL_Window* window_ = nullptr;
    std::unique_ptr<WaylandCanvas> wayland_;
    SDL_Renderer* renderer_ = nullptr; // only where the window has neither (Wayland)
    SDL_Texture* texture_ = nullptr;
    SDL_Surface* canvas_ = nullptr;
    capture::Frame frame_{}; // the screen shown
    capture::Frame dimmed_frame_{};
    bool dimmed_ = false;
    bool maximised_before_fullscreen_ = false; // what leaving full screen brings back
    Scaling scaling_ = Scaling::SHARP;
    bool have_frame_ = false;
    bool opening_finished_ = false;
    int drawn_width_ = 0, drawn_height_ = 0; // the window's size when it was last drawn whole
    std::optional<Scaler> scaler_;
    std::optional<std::string> notice_;
    bool recording_sign_ = false;
    std::vector<core::Overlay> overlays_;
    std::optional<SDL_Rect> overlays_at_; // the place they were drawn for; none: to draw again
    std::uint64_t pixels_scaled_ = 0;
};

} // namespace desktop

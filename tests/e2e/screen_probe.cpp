// Looks at an X window that shows the PC's screen, for the end-to-end tests:
//   screen_probe match WINDOW PICTURE.bmp        the window shows the picture (exit 0)
//   screen_probe pixel WINDOW PICTURE.bmp X Y I  screen pixel (X, Y) shows the picture's colour I
//   screen_probe exact WINDOW PICTURE.bmp        every pixel of the window is the picture's as
//       the window draws it (scaled, letterboxed in black), to the bit
//   screen_probe close WINDOW                    asks the window to close, as its close button does
//   screen_probe keys WINDOW KEY...              presses and lets go of each key in turn, as the
//       keyboard does (XTest), all in one batch: one round trip to the X server for them all
//   screen_probe notice WINDOW TEXT              the window shows the notice TEXT over its picture
//   screen_probe sign WINDOW                     the window shows the recording's sign
//   screen_probe save WINDOW FILE.png            writes what the window shows, to look at
//   screen_probe shown-after PICTURE.bmp PROGRAM [ARGS...]
//       starts the program (in the current folder) and prints the milliseconds until its first
//       window shows the picture, looked at each time it is drawn to, then the milliseconds the
//       last look took
//   screen_probe ended-after PROGRAM [ARGS...]   starts it, prints the milliseconds until it ends
//   screen_probe columns GAME.orchard-replay     prints the pointer's column the game read at each
//       frame, one a line
//   screen_probe play WINDOW GAME.bmp CATCHES [pause|steady]
//       plays the game shown, as a player would from the screen: the mouse under the next apple
//       until CATCHES are counted, then away from it; with pause, the Pause key is pressed as
//       each catch is heard and again a second later. Prints the count at the game's end.
#include "capture/capture.hpp"
#include "hosts/core/monitor.hpp"
#include "hosts/core/overlay.hpp"
#include "hosts/core/replay_files.hpp"
#include "hosts/desktop/scaler.hpp"
#include "tools/screen_reading.hpp"
#include "tools/steering.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/shm.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Picture {
    std::vector<BYTE> bytes;
    BYTE index(int x, int y) const { return bytes[std::size_t(1078 + (199 - y) * 320 + x)]; }
    // The screen the PC shows for it: its pixels, its colours in the registers' 6 bits.
    capture::Frame frame() const {
        capture::Frame frame;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) frame.pixels[std::size_t(y * 320 + x)] = index(x, y);
        for (std::size_t i = 0; i < frame.colours.size(); ++i) {
            const BYTE* entry = &bytes[54 + i * 4];
            frame.colours[i] = {BYTE(entry[2] >> 2), BYTE(entry[1] >> 2), BYTE(entry[0] >> 2)};
        }
        return frame;
    }
    // The colour the PC shows for an index: 8 bits to the registers' 6, back to 8 for display.
    unsigned long rgb(BYTE i) const {
        const BYTE* entry = &bytes[std::size_t(54 + i * 4)];
        return (unsigned long)capture::eight_bits(BYTE(entry[2] >> 2)) << 16 |
               (unsigned long)capture::eight_bits(BYTE(entry[1] >> 2)) << 8 |
               capture::eight_bits(BYTE(entry[0] >> 2));
    }
};

Picture load(const char* path) {
    std::ifstream file(path, std::ios::binary);
    Picture p{{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()}};
    if (p.bytes.size() < 65078) {
        std::fprintf(stderr, "screen_probe: %s is not a picture\n", path);
        std::exit(2);
    }
    return p;
}

bool close_enough(unsigned long a, unsigned long b) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 6) return false;
    return true;
}

struct ShownWindow {
    Display* display;
    ::Window id;
    XImage* image;
    core::Letterbox box;
    unsigned long at_screen(int x, int y) const { // the centre of screen pixel (x, y)
        const int wx = int(box.x + (x + 0.5) * box.width / 320);
        const int wy = int(box.y + (y + 0.5) * box.height / 200);
        return XGetPixel(image, wx, wy) & 0xFFFFFF;
    }
};

ShownWindow grab(Display* display, ::Window id) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, id, &attributes)) std::exit(2);
    XImage* image = XGetImage(display, id, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image) std::exit(2);
    return {display, id, image, core::letterbox(attributes.width, attributes.height)};
}

// The PC's screen as the window shows it over the game picture: each pixel the picture's own
// colour index, or that of an apple, the bucket or the count's text where the window shows
// their colour instead.
pc::Hardware screen_of(const ShownWindow& window, const Picture& picture) {
    pc::Hardware pc;
    for (int y = 0; y < pc::SCREEN_HEIGHT; ++y)
        for (int x = 0; x < pc::SCREEN_WIDTH; ++x) {
            const unsigned long shown = window.at_screen(x, y);
            const bool in_count = y < pc::CELL_SIZE && x < 4 * pc::CELL_SIZE;
            BYTE index = picture.index(x, y);
            for (BYTE drawn : {seen::APPLE_INDEX, seen::BUCKET_INDEX}) {
                if (close_enough(shown, picture.rgb(drawn))) index = drawn;
            }
            if (in_count)
                index = close_enough(shown, picture.rgb(pc::TEXT_FOREGROUND)) ? pc::TEXT_FOREGROUND
                                                                              : pc::TEXT_BACKGROUND;
            pc.video[std::size_t(y) * pc::SCREEN_WIDTH + std::size_t(x)] = index;
        }
    return pc;
}

void press(Display* display, ::Window id, KeySym key) {
    XEvent event{};
    event.xkey.display = display;
    event.xkey.window = id;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    event.xkey.keycode = XKeysymToKeycode(display, key);
    for (int type : {KeyPress, KeyRelease}) {
        event.xkey.type = type;
        XSendEvent(display, id, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    XFlush(display);
}

// Most of the screen pixels whose neighbours share their colour show it.
bool match_quietly(const ShownWindow& window, const Picture& picture, bool say = false) {
    int same = 0, looked = 0;
    for (int y = 2; y < 198; y += 7)
        for (int x = 2; x < 318; x += 7) {
            const BYTE index = picture.index(x, y);
            bool flat = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) flat &= picture.index(x + dx, y + dy) == index;
            if (!flat) continue;
            ++looked;
            same += close_enough(window.at_screen(x, y), picture.rgb(index));
        }
    if (say) std::printf("%d of %d points match\n", same, looked);
    return looked > 0 && same * 100 >= looked * 85;
}

int match(const ShownWindow& window, const Picture& picture) {
    return match_quietly(window, picture, true) ? 0 : 1;
}

// Every pixel of the window as the window draws the picture: the scaler's, in the picture's place,
// and black around it. Says how many differ, and the first.
int exact(const ShownWindow& window, const Picture& picture) {
    const int width = window.image->width, height = window.image->height;
    const core::PixelBox box = core::picture_pixels(width, height);
    std::vector<std::uint32_t> drawn(std::size_t(width) * std::size_t(height), 0);
    desktop::Scaler(box.width, box.height)
        .scale(picture.frame(), drawn.data() + std::size_t(box.y) * std::size_t(width) + box.x,
               width);
    long differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long shown = XGetPixel(window.image, x, y) & 0xFFFFFF;
            const std::uint32_t wanted =
                drawn[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            if (shown == wanted) continue;
            if (differing++ == 0)
                std::printf("(%d, %d) of %dx%d shows %06lx, not %06x\n", x, y, width, height, shown,
                            unsigned(wanted));
        }
    std::printf("%ld of %d pixels differ\n", differing, width * height);
    return differing == 0 ? 0 : 1;
}

// The picture's place in the window's pixels, as the window works it out.
core::Area picture_area(const ShownWindow& window) {
    return {int(std::lround(window.box.x)), int(std::lround(window.box.y)),
            int(std::lround(window.box.width)), int(std::lround(window.box.height))};
}

// All of the overlay's letters (and the recording's dot) show in their colour, and its box dims
// what lies beneath to a quarter at most.
int shows_overlay(const ShownWindow& window, const core::Overlay& overlay) {
    int same = 0, looked = 0;
    for (int y = 0; y < overlay.height; ++y)
        for (int x = 0; x < overlay.width; ++x) {
            const std::uint32_t wanted = overlay.at(x, y);
            const unsigned long shown =
                XGetPixel(window.image, overlay.x + x, overlay.y + y) & 0xFFFFFF;
            ++looked;
            if (wanted == core::OVERLAY_BACKGROUND)
                same += ((shown >> 16) & 0xFF) <= 70 && ((shown >> 8) & 0xFF) <= 70 &&
                        (shown & 0xFF) <= 70;
            else
                same += close_enough(shown, wanted & 0xFFFFFF);
        }
    std::printf("%d of %d overlay pixels shown\n", same, looked);
    return same == looked ? 0 : 1; // a letter of a notice may be all that tells it from another
}

int save(const ShownWindow& window, const char* path) {
    capture::Image image{window.image->width, window.image->height, {}};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const unsigned long pixel = XGetPixel(window.image, x, y);
            for (int shift : {16, 8, 0}) image.rgb.push_back(BYTE(pixel >> shift));
        }
    return capture::write_png(path, image) ? 0 : 1;
}

int close_window(Display* display, ::Window id) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, id, False, NoEventMask, &event);
    XFlush(display);
    return 0;
}

// The keys as a remote desktop or a macro pad sends them: each pressed and let go, to the window
// with the keyboard's focus, and the X server told of them all at once.
int type_keys(Display* display, ::Window id, char** keys) {
    XSetInputFocus(display, id, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    for (; *keys; ++keys) {
        const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(*keys));
        if (code == 0) return 2;
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
    }
    XSync(display, False);
    return 0;
}

pid_t spawn(char** argv) {
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) std::exit(2);
    return pid;
}

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Windows read again and again through memory shared with the X server: a look then costs
// the server one copy of the pixels, not their trip through the socket. The memory, as large
// as the screen, is made and first written by the server before the program starts, so that
// looking holds up the program being watched as little as it can.
class SharedLooks {
  public:
    explicit SharedLooks(Display* display) : display_(display) {
        const ::Window root = DefaultRootWindow(display);
        XWindowAttributes screen{};
        if (!XShmQueryExtension(display) || !XGetWindowAttributes(display, root, &screen))
            std::exit(2);
        XImage* whole = image_for(screen);
        segment_.shmid = shmget(IPC_PRIVATE, std::size_t(whole->bytes_per_line * whole->height),
                                IPC_CREAT | 0600);
        segment_.shmaddr = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
        segment_.readOnly = False;
        if (!XShmAttach(display, &segment_)) std::exit(2);
        whole->data = segment_.shmaddr;
        XShmGetImage(display, root, whole, 0, 0, AllPlanes);
        forget(whole);
        shmctl(segment_.shmid, IPC_RMID, nullptr); // gone once both sides let go
    }
    ~SharedLooks() {
        if (image_) forget(image_);
        XShmDetach(display_, &segment_);
        XSync(display_, False);
        shmdt(segment_.shmaddr);
    }
    SharedLooks(const SharedLooks&) = delete;
    SharedLooks& operator=(const SharedLooks&) = delete;
    // The window as it is now; the first look settles its size.
    ShownWindow look(::Window id) {
        if (!image_) {
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(display_, id, &attributes)) std::exit(2);
            image_ = image_for(attributes);
            image_->data = segment_.shmaddr;
            box_ = core::letterbox(attributes.width, attributes.height);
        }
        if (!XShmGetImage(display_, id, image_, 0, 0, AllPlanes)) std::exit(2);
        return {display_, id, image_, box_};
    }

  private:
    XImage* image_for(const XWindowAttributes& of) {
        XImage* image = XShmCreateImage(display_, of.visual, unsigned(of.depth), ZPixmap, nullptr,
                                        &segment_, unsigned(of.width), unsigned(of.height));
        if (!image) std::exit(2);
        return image;
    }
    static void forget(XImage* image) { // the image's description, not the shared memory
        image->data = nullptr;
        XDestroyImage(image);
    }
    Display* display_;
    XShmSegmentInfo segment_{};
    XImage* image_ = nullptr;
    core::Letterbox box_;
};

// The game shown again as it is, after a pause (the count readable again).
bool undimmed(const ShownWindow& window, const Picture& game) {
    return apples_counted(screen_of(window, game)) >= 0;
}

// Tells when a window is drawn to, as the X server says (X Damage).
class Drawings {
  public:
    Drawings(Display* display, ::Window id) : display_(display) {
        int error_base = 0;
        if (!XDamageQueryExtension(display, &event_base_, &error_base)) std::exit(2);
        damage_ = XDamageCreate(display, id, XDamageReportNonEmpty);
    }
    ~Drawings() { // at once, while the window is there: a request waits in Xlib's buffer
        XDamageDestroy(display_, damage_);
        XSync(display_, False);
    }
    Drawings(const Drawings&) = delete;
    Drawings& operator=(const Drawings&) = delete;
    // The drawings so far are forgotten: the next is told of.
    void forget() { XDamageSubtract(display_, damage_, None, None); }
    // Until the window is drawn to, or for most at the longest.
    void wait(std::chrono::milliseconds most) {
        using namespace std::chrono;
        const auto end = steady_clock::now() + most;
        XFlush(display_);
        for (;;) {
            while (XPending(display_)) {
                XEvent event{};
                XNextEvent(display_, &event);
                if (event.type == event_base_ + XDamageNotify &&
                    reinterpret_cast<const XDamageNotifyEvent&>(event).damage == damage_)
                    return;
            }
            const auto left = duration_cast<milliseconds>(end - steady_clock::now()).count();
            if (left <= 0) return;
            pollfd connection{ConnectionNumber(display_), POLLIN, 0};
            poll(&connection, 1, int(left));
        }
    }

  private:
    Display* display_;
    int event_base_ = 0;
    Damage damage_ = 0;
};

// Steers until the count shown in the game's top row is gone (the end screen, a minute at
// most). A catch is heard from the moment the apple lies in the bucket until the next frame.
// The window is looked at each time it is drawn to (a frame of play takes 110 ms), never in a
// busy loop, which would take the processor from the game it watches.
int play(Display* display, ::Window id, const Picture& game, int catches, bool pause) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + minutes(1);
    constexpr milliseconds LOOK_AGAIN{200}; // whether drawn to or not
    SharedLooks looks(display);
    Drawings drawings(display, id);
    int shown = -1, last_paused = -1;
    while (steady_clock::now() < deadline) {
        drawings.forget();
        const ShownWindow window = looks.look(id);
        const pc::Hardware pc = screen_of(window, game);
        const int counted = apples_counted(pc);
        const int in_text = std::atoi(seen::text(pc, 0, 0, 4, "0123456789").c_str());
        if (counted < 0) {
            if (shown >= 0) return shown; // the game is over
            drawings.wait(LOOK_AGAIN);
            continue;
        }
        shown = in_text;
        if (pause && counted > in_text && counted != last_paused) {
            last_paused = counted;
            press(display, id, XK_Pause);
            std::this_thread::sleep_for(seconds(1));
            press(display, id, XK_Pause);
            for (;;) {
                drawings.forget();
                if (steady_clock::now() >= deadline || undimmed(looks.look(id), game)) break;
                drawings.wait(LOOK_AGAIN);
            }
            continue;
        }
        const WORD column = steering_column(pc, catches);
        XWarpPointer(display, None, id, 0, 0, 0, 0,
                     int(window.box.x + (column + 0.5) * window.box.width / 320),
                     int(window.box.y + window.box.height / 2));
        drawings.wait(LOOK_AGAIN);
    }
    return shown;
}

// The first window mapped on the screen after the program starts: the probe hears every window
// made and mapped (no window manager comes between), watches each from when it is made, and
// reads the one shown each time the X server says it was drawn to, until it shows the picture.
// Looking only then, never in a busy loop nor at a window just shown and still black, keeps
// the probe from holding up the server the program is waiting on.
int shown_after(Display* display, const Picture& picture, char** program) {
    const ::Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    SharedLooks looks(display);
    XSync(display, False);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = spawn(program);
    // Other clients' windows, or a window the program makes and ends at once, may be gone
    // before their watch begins: what X says of them is no fault while the window is chosen.
    const XErrorHandler handler = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    struct Watched {
        std::unique_ptr<Drawings> drawings;
        bool shown_before = false; // and so perhaps drawn to before the watch began
    };
    std::map<::Window, Watched> watched;
    XEvent event{};
    for (XNextEvent(display, &event); event.type != MapNotify; XNextEvent(display, &event)) {
        if (event.type != CreateNotify) continue;
        const ::Window made = event.xcreatewindow.window;
        Watched& watch = watched[made];
        watch.drawings = std::make_unique<Drawings>(display, made);
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, made, &attributes); // once the watch began
        watch.shown_before = attributes.map_state == IsViewable;
    }
    const ::Window id = event.xmap.window;
    Watched chosen = std::move(watched[id]);
    watched.clear();
    XSync(display, False);
    XSetErrorHandler(handler);
    const bool look_at_once = !chosen.drawings || chosen.shown_before;
    if (!chosen.drawings) chosen.drawings = std::make_unique<Drawings>(display, id);
    if (!look_at_once) chosen.drawings->wait(std::chrono::minutes(1));
    double look_ms = 0; // the last look's time: the picture may have been there that much sooner
    for (;;) {
        chosen.drawings->forget();
        const auto look = std::chrono::steady_clock::now();
        const bool shows = match_quietly(looks.look(id), picture);
        look_ms = ms_since(look);
        if (shows) break;
        chosen.drawings->wait(std::chrono::minutes(1));
    }
    chosen.drawings.reset(); // no longer watched once the window goes with its program
    std::printf("%.1f %.1f\n", ms_since(start), look_ms);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return 0;
}

int ended_after(char** program) {
    const auto start = std::chrono::steady_clock::now();
    waitpid(spawn(program), nullptr, 0);
    std::printf("%.1f\n", ms_since(start));
    return 0;
}

} // namespace

int columns(const char* file) {
    const replay::Decoded decoded = core::load_replay(file);
    if (!decoded.game) {
        std::fprintf(stderr, "screen_probe: %s\n", decoded.error.c_str());
        return 2;
    }
    for (const std::uint16_t column : decoded.game->columns) std::printf("%u\n", unsigned(column));
    return 0;
}

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "ended-after") return ended_after(argv + 2);
    if (argc == 3 && std::string(argv[1]) == "columns") return columns(argv[2]);
    if (argc < 3) return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 2;
    const ::Window id = std::strtoul(argv[2], nullptr, 0);
    const std::string verb = argv[1];
    if (verb == "close") return close_window(display, id);
    if (verb == "keys") return type_keys(display, id, argv + 3);
    if (verb == "sign") {
        const ShownWindow window = grab(display, id);
        return shows_overlay(window, core::recording_overlay(picture_area(window)));
    }
    if (verb == "shown-after" && argc >= 4) return shown_after(display, load(argv[2]), argv + 3);
    if (argc < 4) return 2;
    if (verb == "notice") {
        const ShownWindow window = grab(display, id);
        return shows_overlay(window, core::notice_overlay(argv[3], picture_area(window)));
    }
    if (verb == "save") return save(grab(display, id), argv[3]);
    const Picture picture = load(argv[3]);
    if (verb == "play" && argc >= 5) {
        const bool pause = argc == 6 && std::string(argv[5]) == "pause";
        std::printf("%d\n", play(display, id, picture, std::atoi(argv[4]), pause));
        return 0;
    }
    const ShownWindow window = grab(display, id);
    if (verb == "match") return match(window, picture);
    if (verb == "exact") return exact(window, picture);
    if (verb == "pixel" && argc == 7) {
        const unsigned long shown = window.at_screen(std::atoi(argv[4]), std::atoi(argv[5]));
        const unsigned long wanted = picture.rgb(BYTE(std::atoi(argv[6])));
        std::printf("shows %06lx, colour %s is %06lx\n", shown, argv[6], wanted);
        return close_enough(shown, wanted) ? 0 : 1;
    }
    return 2;
}

// How the desktop program ends: the window closed or the program's own exit, and the ends that
// are not the player's (a hangup, a quit, the display gone). Each finishes a recording going
// on and remembers what the player changed of the window.
#include "hosts/core/window_loop.hpp"
#include "hosts/desktop/desktop.hpp"
#include "platform/platform.hpp"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>

namespace desktop {
namespace {

// What the player changed this run and the settings file should remember: the window's size
// and whether it is full screen as the window system showed it, where they differ from how the
// run began.
std::map<std::string, std::string> changes_to_remember() {
    std::map<std::string, std::string> changes;
    // Only what the player did is remembered, and only as it came out on the screen: an option
    // or a setting the window system could not show is no change of the player's.
    if (const std::optional<bool> fullscreen = core::fullscreen_to_remember(
            desktop->settings.fullscreen, desktop->fullscreen_when_asked, desktop->fullscreen))
        changes["fullscreen"] = switch_text(*fullscreen);
    const core::Size plain = desktop->window.normal();
    if (WindowSize{plain.width, plain.height} != desktop->settings.window)
        changes["window"] = window_size_text({plain.width, plain.height});
    if (desktop->window.maximised() != desktop->settings.maximised)
        changes["maximised"] = switch_text(desktop->window.maximised());
    return changes;
}

void remember_settings() {
    const auto changes = changes_to_remember();
    const SaveOutcome outcome = save_settings(desktop->settings_file, changes);
    if (!outcome.message.empty()) tell(outcome.message);
}

// The ends that are not the player's: the display gone, a hangup, a quit. As when the window is
// closed, a recording going on is finished and the settings are remembered; a last line says
// why the game ended. Nothing here asks the window system for anything: it may be gone.
[[noreturn]] void end_because(const std::string& cause, int exit_code) {
    static std::atomic<bool> begun{false};
    if (begun.exchange(true)) // on another thread, which ends the process
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    desktop->ending = true;
    desktop->captures->finish(core::pc_now_us());
    desktop->films.reset();
    remember_settings();
    std::fprintf(stderr, "%s: ended: %s\n", desktop->program.c_str(), cause.c_str());
    desktop->sound.reset();
    std::exit(exit_code);
}

[[noreturn]] void end_because_of(const platform::EndSignal& heard) {
    end_because(heard.meaning + " (" + heard.name + ")", heard.exit_code);
}

} // namespace

void display_lost() {
    end_because("the display " + platform::named_display().value + " is gone", 1);
}

// The window system takes the window down as the process ends. SDL_Quit is not called: the
// wake-up events SDL sends itself on a second display connection while it waits may reach the
// server after the window is gone, and closing that connection then ends the process with
// Xlib's "BadWindow" and exit code 1.
[[noreturn]] void end_process(int exit_code) {
    desktop->ending = true;
    desktop->captures->finish(core::pc_now_us());
    desktop->films.reset();                        // the films not saved go with it
    if (desktop->view.window()) note_fullscreen(); // the window is still there to ask
    if (exit_code == 0) remember_settings();
    desktop->sound.reset(); // the sound device's thread ends with it
    std::exit(exit_code);
}

// A signal that asks the process to end is heard on a thread of its own; it reaches the game
// as an event, between two of the game's steps. The session's end on Windows is heard among the
// window's messages, and the game ends there: the system may end the process once it is told.
void hear_ends() {
    desktop->end_event = SDL_RegisterEvents(1);
    platform::on_end_signals([](const platform::EndSignal& heard) {
        if (heard.ended_on_return) end_because_of(heard); // among the window's own messages
        SDL_Event event{};
        event.type = desktop->end_event;
        event.user.data1 = new platform::EndSignal(heard); // read once, as the process ends
        SDL_PushEvent(&event);
    });
    on_display_lost(display_lost);
}

void ended_by_signal(const SDL_UserEvent& event) {
    end_because_of(*static_cast<const platform::EndSignal*>(event.data1));
}

} // namespace desktop

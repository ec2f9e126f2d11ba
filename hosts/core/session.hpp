#pragma once
// What a window host knows of the run it shows, whatever its platform: whether the game stands
// still, the sound switch, a recording, a replay, the title, the pointer's place on the screen,
// the notices over the picture, and what each key the player presses does. A host turns its
// platform's events into these calls and shows what they say; the rules are here.
//
// It keeps no clock: the PC's is the window loop's (pc_clock.hpp), and a notice's times are
// the host's steady clock in microseconds (any origin, never going back), given with each call.
#include "hosts/core/host_keys.hpp"
#include "hosts/core/monitor.hpp"
#include "hosts/core/pause.hpp"
#include "pc/keyboard_table.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace core {

inline constexpr std::uint64_t NOTICE_US = 3'000'000; // how long a notice stays

// What the host must do after a key was pressed.
enum class KeyAction {
    NOT_OURS,      // the PC has no such key: leave it to the platform
    TYPED,         // the PC took it: wake the program's key wait
    TAKEN,         // the key went nowhere the player can see (while paused, an Alt code digit)
    PAUSE_CHANGED, // the game stopped or goes on: clocks, sound, picture and title follow
    MUTE_CHANGED,  // the sound went off or on: the sound and the title follow
    FULLSCREEN,    // the window goes to full screen or back
    SCREENSHOT,    // save the screen as a picture
    RECORDING,     // start or stop recording
    VIDEO,         // save the game just shown as a video
    GRAB_CHANGED,  // the mouse grab was let go or taken again: grabbing() says which
};

class Session {
  public:
    // name: the title's own words; pause_when_inactive: the setting of that name.
    Session(std::string name, bool pause_when_inactive);
    void set_name(std::string name) { name_ = std::move(name); }

    // The pause. Each gives true when the game stopped or went on because of it.
    bool on_pause_event(PauseEvent event);
    bool set_pause_when_inactive(bool on);
    bool paused() const { return pause_.paused(); }
    bool paused_by_player() const { return pause_.by_player(); }

    // Keys, by the PC's names for them. A key the PC types goes into its keyboard buffer here.
    KeyAction key_pressed(pc::KeyName key, pc::KeyState state, bool repeat);
    // A key let go: true when that typed a character (an Alt code), to wake the key wait.
    bool key_released(pc::KeyName key);
    // While a replay plays, the keys the player types go nowhere and the title says so.
    void set_replaying(bool replaying) { replaying_ = replaying; }
    bool replaying() const { return replaying_; }

    // The sound switch and the recording, for the title.
    bool muted() const { return muted_; }
    void set_muted(bool muted) { muted_ = muted; }
    bool recording() const { return recording_; }
    void set_recording(bool recording) { recording_ = recording; }
    // "[PAUSED] [MUTED] Orchard", with "[REC]" while recording and "[REPLAY]" while a replay
    // plays.
    std::string title() const;

    // The pointer at (x, y) in the window's (or page's) coordinates, where box is the screen's
    // place in them. Beyond the picture, even beyond the window, it is the nearest edge's
    // column or row.
    void pointer_at(double x, double y, const Letterbox& box);
    WORD pointer_column() const { return column_; }
    WORD pointer_row() const { return row_; }
    // The pointer moved by (dx, dy) in the window's coordinates, as a grabbed mouse reports it:
    // it goes from where it was, held within the picture (so that turning back moves it at
    // once), and the column and row follow.
    void pointer_moved_by(double dx, double dy, const Letterbox& box);
    // The pointer put on a column (a game controller steers it), at the row it had: a grabbed
    // mouse goes on from there, and a grab let go leaves the desktop's pointer there.
    void pointer_to_column(WORD column);
    // Where the pointer is in the window's coordinates (where to put the desktop's own pointer
    // when a grab lets it go).
    double pointer_x() const { return x_; }
    double pointer_y() const { return y_; }

    // The mouse grab: the player's wish (the option at start, Ctrl+F10 to let go and to take
    // it again); it holds only while the game runs, never during a pause.
    void set_grab_wanted(bool on) { grab_wanted_ = on; }
    bool grabbing() const { return grab_wanted_ && !paused(); }

    // A short message over the picture, for NOTICE_US; a newer one takes its place.
    void say(std::string text, std::uint64_t now_us);
    // The notice shown now, if any.
    std::optional<std::string> notice(std::uint64_t now_us) const;
    // When the notice shown now goes (to draw the picture again then).
    std::optional<std::uint64_t> notice_ends_us(std::uint64_t now_us) const;

  private:
    // Into the PC's buffer, unless a replay plays.
    void type(pc::Key key);

    std::string name_;
    PauseState pause_;
    bool muted_ = false, recording_ = false, replaying_ = false;
    pc::AltCode alt_code_;
    WORD column_ = pc::SCREEN_WIDTH / 2, row_ = pc::SCREEN_HEIGHT / 2;
    double x_ = 0, y_ = 0;
    bool placed_ = false; // x_ and y_ were given
    Letterbox box_{};     // the picture's place when they were
    bool grab_wanted_ = false;
    std::string notice_;
    std::uint64_t notice_since_us_ = 0;
};

} // namespace core

#pragma once
// Why the game stands still: the player's Pause key, or the window in the background (hidden or
// minimised, or without the keyboard unless the setting says otherwise). The player's pause
// lasts until the player ends it; the background's ends when the window comes back.
namespace core {

enum class PauseEvent {
    PAUSE_KEY,
    HIDDEN,       // minimised or hidden
    SHOWN,        // restored or shown again
    FOCUS_LOST,   // another window has the keyboard
    FOCUS_GAINED, // the keyboard is back
};

class PauseState {
  public:
    explicit PauseState(bool pause_when_inactive) : pause_when_inactive_(pause_when_inactive) {}
    void on(PauseEvent event);
    bool paused() const { return by_player_ || in_background(); }
    bool by_player() const { return by_player_; }
    // The setting changed while running: an unfocused window pauses, or no longer does.
    void set_pause_when_inactive(bool on) { pause_when_inactive_ = on; }

  private:
    bool in_background() const { return hidden_ || (unfocused_ && pause_when_inactive_); }
    bool pause_when_inactive_;
    bool by_player_ = false, hidden_ = false, unfocused_ = false;
};

} // namespace core

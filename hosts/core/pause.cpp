#include "hosts/core/pause.hpp"

namespace core {

// The Pause key starts and ends the player's own pause; pressed during a pause in the
// background it makes that pause the player's, which the window coming back does not end.
void PauseState::on(PauseEvent event) {
    switch (event) {
    case PauseEvent::PAUSE_KEY:
        by_player_ = !by_player_;
        break;
    case PauseEvent::HIDDEN:
        hidden_ = true;
        break;
    case PauseEvent::SHOWN:
        hidden_ = false;
        break;
    case PauseEvent::FOCUS_LOST:
        unfocused_ = true;
        break;
    case PauseEvent::FOCUS_GAINED:
        unfocused_ = false;
        break;
    }
}

} // namespace core

// The pause's two causes, the player's and the background's.
#include "hosts/core/pause.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Every state of the pause against every event: the player's pause and the background's are
// apart, and only the player ends the player's.
TEST(Pause, EveryEventInEveryState) {
    using core::PauseEvent;
    struct Row {
        std::vector<PauseEvent> events;
        bool pause_when_inactive;
        bool paused, by_player;
    };
    const Row rows[] = {
        {{}, true, false, false},
        {{PauseEvent::PAUSE_KEY}, true, true, true},
        {{PauseEvent::PAUSE_KEY, PauseEvent::PAUSE_KEY}, true, false, false},
        {{PauseEvent::HIDDEN}, true, true, false},
        {{PauseEvent::HIDDEN}, false, true, false}, // hidden pauses whatever the setting
        {{PauseEvent::HIDDEN, PauseEvent::SHOWN}, true, false, false},
        {{PauseEvent::FOCUS_LOST}, true, true, false},
        {{PauseEvent::FOCUS_LOST}, false, false, false},
        {{PauseEvent::FOCUS_LOST, PauseEvent::FOCUS_GAINED}, true, false, false},
        {{PauseEvent::PAUSE_KEY, PauseEvent::FOCUS_LOST, PauseEvent::FOCUS_GAINED},
         true,
         true,
         true}, // the window coming back does not end the player's pause
        {{PauseEvent::HIDDEN, PauseEvent::PAUSE_KEY, PauseEvent::SHOWN}, true, true, true},
        {{PauseEvent::FOCUS_LOST, PauseEvent::HIDDEN, PauseEvent::SHOWN}, true, true, false},
        {{PauseEvent::FOCUS_LOST, PauseEvent::HIDDEN, PauseEvent::SHOWN, PauseEvent::FOCUS_GAINED},
         true,
         false,
         false},
        {{PauseEvent::PAUSE_KEY, PauseEvent::HIDDEN, PauseEvent::PAUSE_KEY}, true, true, false},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        core::PauseState pause(rows[i].pause_when_inactive);
        for (PauseEvent event : rows[i].events) pause.on(event);
        EXPECT_EQ(pause.paused(), rows[i].paused) << "row " << i;
        EXPECT_EQ(pause.by_player(), rows[i].by_player) << "row " << i;
    }
}

} // namespace

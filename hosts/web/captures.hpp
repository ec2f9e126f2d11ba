#pragma once
// F12 and Shift+F12 on the page: the screen by the one capture rule, which the page writes as a
// PNG, and the screens recorded as an animated GIF in the module's own files; the page
// downloads each, named after the program and the moment.
#include "pc/pc.hpp"

#include <cstdint>
#include <string>

namespace web {

// F12: the screen as it is now.
void screenshot(const std::string& program);
// Shift+F12: starts recording with the screen as it is now, or finishes the recording going on
// and hands it to the page. The session's recording follows.
void toggle_recording(const std::string& program);
// Each complete screen the page shows, from pc_now_us on the PC's clock: false when the
// recording going on could not take it and has stopped (the notice says why).
bool record(const pc::Hardware& pc, std::uint64_t pc_now_us);

} // namespace web

// The speaker's room (speaker/) for the page's audio worklet, as a module of its own with no
// runtime (speaker.wasm, which speaker-worklet.js runs on the page's audio thread): the same
// timeline and synthesis as the desktop's sound device, at the audio context's rate, told the
// switches and the level the module tells the page.
#include "speaker/timeline.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

std::optional<speaker::Timeline> timeline;
int rate = speaker::RATE;
float samples[1024];

std::uint64_t moment(double us) {
    return us > 0 ? std::uint64_t(us) : 0;
}

} // namespace

extern "C" {

// A timeline afresh, at the context's rate: nothing sounds, nothing is waiting.
__attribute__((export_name("speaker_reset"))) void speaker_reset(int sample_rate) {
    rate = sample_rate > 0 ? sample_rate : speaker::RATE;
    timeline.emplace(rate);
}

__attribute__((export_name("speaker_switched"))) void speaker_switched(double pc_us, int sounding,
                                                                       double hertz) {
    timeline->switched({moment(pc_us), sounding != 0, hertz});
}

__attribute__((export_name("speaker_level"))) void speaker_level(int on, double volume,
                                                                 double pace_pc_us,
                                                                 double pace_real_us, int speed,
                                                                 int paused) {
    timeline->set_level(
        {on != 0,
         float(std::clamp(volume, 0.0, 1.0)),
         {moment(pace_pc_us), moment(pace_real_us), std::max(1, speed), paused != 0}});
}

// The next count samples (at most 1024), asked for at now_us on the page's clock.
__attribute__((export_name("speaker_render"))) float* speaker_render(int count, double now_us) {
    const auto n = std::size_t(std::clamp(count, 0, int(std::size(samples))));
    timeline->render(samples, n, std::int64_t(now_us));
    return samples;
}

__attribute__((export_name("speaker_played_out"))) int speaker_played_out() {
    return timeline->played_out() ? 1 : 0;
}

// The context starts (or starts again) at now_us: what was due by then is over, unheard.
__attribute__((export_name("speaker_started"))) void speaker_started(double now_us) {
    timeline->closed(std::int64_t(now_us));
}

} // extern "C"

// The page's video maker: the headless program built for the browser, run by a worker of the
// page's (hosts/web/video/video-worker.js). It plays a kept game on the scripted host's virtual
// clock in one go, its screens and the speaker's switches kept on a tape, and then tells them to
// the video a few at a time, at the pace the browser's encoders take its frames and its sound.
// The video is the headless program's: the same frames at the same moments, the same sound.
#include "capture/capture.hpp"
#include "flow/keys.hpp"
#include "flow/start.hpp"
#include "hosts/core/captures.hpp"
#include "hosts/core/programs.hpp"
#include "hosts/core/replay_files.hpp"
#include "hosts/scripted/scripted_host.hpp"
#include "programs/kept_key_table.hpp"
#include "video/game_tape.hpp"
#include "video/game_video.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace {

// The one video being made.
struct Making {
    video::GameTape tape;
    std::optional<video::GameTape::Player> player;
    std::unique_ptr<video::Mp4File> file;
    std::unique_ptr<video::GameVideo> video;
    std::int64_t first_screen_us = -1, end_us = 0;
    WORD count = 0;
    std::string words; // why there is no video
};

std::unique_ptr<Making> making;

// The game the bytes hold, played through and kept on the tape: 0 when it is the game kept, 1
// when it is not, 2 when the bytes are no replay file.
int play(std::span<const std::uint8_t> bytes) {
    const replay::Decoded decoded = replay::decode(bytes);
    if (!decoded.game) {
        making->words = decoded.error;
        return 2;
    }
    const core::ProgramIdentity& program = core::program_of(decoded.game->key_table);
    const KEYTABLE& keys = kept_key_table(decoded.game->key_table);
    scripted::Script script;
    script.replay = decoded.game;
    script.record_tones = false;
    Making& m = *making;
    script.on_present = [&m](const pc::Hardware& pc, std::uint64_t at_us) {
        if (m.first_screen_us < 0) m.first_screen_us = std::int64_t(at_us);
        m.tape.shown(capture::frame_of(pc), std::int64_t(at_us));
    };
    script.on_speaker = [&m](const pc::Tone& tone, std::uint64_t at_us) {
        m.tape.speaker(tone.sounding, tone.hertz(), std::int64_t(at_us));
    };
    const scripted::Outcome outcome = scripted::run(script, [&keys] { START(keys); });
    const core::ReplayPlayer& played = *outcome.replayed;
    if (played.went_wrong_at()) {
        m.words = core::replay_verdict(program.name, played);
        return 1;
    }
    m.count = played.final_count();
    m.end_us = std::int64_t(outcome.elapsed_us + core::END_SCREEN_STAYS_US);
    return 0;
}

} // namespace

// What the worker calls, each named in the module's exports.
extern "C" {

// Begins the video of the game in the replay file's bytes (the pictures in the current folder,
// as the program opens them): 0 when the game played is the one kept and its video can be
// told, 1 when it is not that game, 2 when the bytes are no replay file; video_words() then
// says why, in the headless program's words.
int video_start(const std::uint8_t* bytes, int size) {
    making = std::make_unique<Making>();
    const int played = play({bytes, std::size_t(size)});
    if (played != 0) return played;
    making->player.emplace(making->tape);
    making->file = std::make_unique<video::Mp4File>("");
    making->video = std::make_unique<video::GameVideo>(*making->file);
    return 0;
}

// Tells the video up to `moments` more moments of the tape, its frames and its sound going to
// the page's encoders as they are made: 1 while more are left, 0 once the video has ended on
// its end screen, -1 when it could not be made (video_words() says why).
int video_tell(int moments) {
    Making& m = *making;
    video::GameTape::Moment moment;
    for (int i = 0; i < moments; ++i) {
        if (!m.player->next(moment)) {
            if (m.video->finish(m.end_us)) return 0;
            m.words = m.file->ok() ? "the game showed no screen" : m.file->why();
            return -1;
        }
        if (moment.kind == video::GameTape::Moment::Kind::SHOWN)
            m.video->shown(m.player->screen(), moment.at_us);
        else
            m.video->speaker(moment.sounding, moment.hertz, moment.at_us);
    }
    return 1;
}

// The video's length in frames once it is told whole, and the frames told so far.
double video_length_frames() {
    const std::int64_t us = making->end_us - making->first_screen_us;
    return double(us) * video::FRAMES_PER_SECOND / 1e6;
}
double video_frames() {
    return double(making->video->frames());
}

// The count on the game's end screen.
int video_count() {
    return making->count;
}

const char* video_words() {
    return making->words.c_str();
}

// What the tape holds, in bytes.
double video_tape_bytes() {
    return double(making->tape.bytes());
}

} // extern "C"

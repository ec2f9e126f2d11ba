// Plays a short visit on the scripted host (home, instructions, credits, a game with a few
// catches, the end screen) and writes each screen as a PNG and the game as an animated GIF.
//   screenshots PICTURE_FOLDER OUTPUT_FOLDER
#include "capture/capture.hpp"
#include "capture/recording.hpp"
#include "flow/start.hpp"
#include "hosts/core/captures.hpp"
#include "hosts/scripted/scripted_host.hpp"
#include "tools/program_data.hpp"
#include "tools/steering.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

constexpr int CATCHES = 4;
constexpr int STEER_STEP = 24; // pixels the hand moves the mouse in one frame

struct Shot {
    capture::Frame frame;
    std::uint64_t at_us;
};

// A hand on the mouse: it moves towards where the bucket should be, a step at a time.
WORD steer(const pc::Hardware& pc, WORD& hand) {
    const int target = steering_column(pc, CATCHES);
    hand = WORD(std::clamp(target, hand - STEER_STEP, hand + STEER_STEP));
    return hand;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: screenshots PICTURE_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path output = std::filesystem::absolute(argv[2]);
    std::filesystem::create_directories(output);
    std::filesystem::current_path(argv[1]);

    std::vector<Shot> shots;
    WORD hand = 160;
    scripted::Script script;
    script.keys = "ibcbph";
    script.pointer_column = [&](const pc::Hardware& pc, std::uint64_t) { return steer(pc, hand); };
    script.on_present = [&](const pc::Hardware& pc, std::uint64_t at) {
        shots.push_back({capture::frame_of(pc), at});
    };
    script.stop_after_us = 600 * scripted::US_PER_SECOND;
    scripted::run(script, [] {
        load_program_data();
        START(EITHERCASEKEYS);
    });
    // home, instructions, home, credits, home, the game's frames, the end screen, home
    if (shots.size() < 9) {
        std::fprintf(stderr, "screenshots: the visit showed only %zu screens\n", shots.size());
        return 1;
    }
    const std::size_t first_frame = 5, end_screen = shots.size() - 2;
    const std::size_t game_shot = first_frame + (end_screen - first_frame) * 3 / 5;
    const std::pair<const char*, std::size_t> pngs[] = {{"home.png", 0},
                                                        {"instructions.png", 1},
                                                        {"credits.png", 3},
                                                        {"game.png", game_shot},
                                                        {"end.png", end_screen}};
    bool written = true;
    for (auto [name, index] : pngs)
        written &=
            capture::write_png((output / name).string(),
                               capture::screen_image(shots[index].frame, capture::SCREENSHOT_WIDTH,
                                                     capture::SCREENSHOT_HEIGHT));

    capture::Recording gif((output / "game.gif").string());
    for (std::size_t i = first_frame; i <= end_screen; ++i)
        gif.show(shots[i].frame, std::int64_t(shots[i].at_us));
    written &= gif.finish(std::int64_t(shots[end_screen].at_us + core::END_SCREEN_STAYS_US));
    if (!written)
        std::fprintf(stderr, "screenshots: cannot write into %s\n", output.string().c_str());
    return written ? 0 : 1;
}

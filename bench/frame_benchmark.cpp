// What a frame of play costs, beside the least that its work can cost on this machine, and what
// presenting one screen costs in the desktop host.
//   orchard_bench [benchmark options]
#include "flow/game.hpp"
#include "hosts/desktop/screen_view.hpp"
#include "platform/platform.hpp"
#include "playfield/count.hpp"
#include "playfield/objects.hpp"
#include "screen/changed_boxes.hpp"
#include "tools/painter/bmp.hpp"
#include "tools/painter/pictures.hpp"
#include "tools/program_data.hpp"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

namespace {

// The game picture in a folder of its own, current for the whole run.
void enter_picture_folder() {
    static const bool done = [] {
        std::string folder =
            (std::filesystem::temp_directory_path() / "orchard-bench-XXXXXX").string();
        if (!::mkdtemp(folder.data()) || ::chdir(folder.c_str()) != 0) std::abort();
        painter::write_bmp("wallgm.bmp", painter::draw_game());
        return true;
    }();
    (void)done;
}

// Mid-game: both apples falling, a count of 12.
void mid_game() {
    load_program_data();
    pc::power_on();
    APPLE1 = {40, 60, 10, 10, 180};
    APPLE2 = {250, 156, 10, 10, 180};
    BUCKET.x = 230;
    std::memcpy(COUNTAPPLES, "0012$", 5);
}

// The drawing of one frame: the game picture read whole (colour table, 200 rows), 1200
// pixels, then the count.
void FrameOfPlay(benchmark::State& state) {
    enter_picture_folder();
    mid_game();
    for (auto _ : state) {
        UPDATEDISPLAY(&OBJECTSDISPLAY);
        benchmark::DoNotOptimize(pc::the_pc().video.data());
    }
}

// The least the same work can cost: read the same 65078 bytes and copy the 64000 of the rows.
void FloorReadAndCopy(benchmark::State& state) {
    enter_picture_folder();
    static std::array<BYTE, 65078> file;
    static std::array<BYTE, 64000> screen;
    for (auto _ : state) {
        platform::OpenFault fault{};
        const platform::Handle handle = platform::open_for_reading("wallgm.bmp", fault);
        const long got = platform::read(handle, file.data(), file.size());
        platform::close(handle);
        std::memcpy(screen.data(), file.data() + 1078, screen.size());
        benchmark::DoNotOptimize(got);
        benchmark::DoNotOptimize(screen.data());
    }
}

// The desktop host's part of a frame: the changed rows scaled into a 960 x 720 window (SDL's
// offscreen video driver stands in for the display), and how many of its pixels a frame scales.
void PresentOneScreen(benchmark::State& state) {
    enter_picture_folder();
    platform::set_environment_default("SDL_VIDEODRIVER", "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    desktop::ScreenView view;
    std::string error;
    if (!view.open("orchard_bench", {960, 720}, false, desktop::Scaling::SHARP, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    mid_game();
    UPDATEDISPLAY(&OBJECTSDISPLAY);
    const capture::Frame one = capture::frame_of(pc::the_pc());
    MOVEOBJECTDOWN(&APPLE1);
    MOVEOBJECTDOWN(&APPLE2);
    UPDATEDISPLAY(&OBJECTSDISPLAY);
    const capture::Frame next = capture::frame_of(pc::the_pc());
    const screen::Boxes changes = screen::changed_boxes(one.pixels, next.pixels);
    bool odd = false;
    view.show(one, changes); // the first screen is drawn whole
    const std::uint64_t before = view.pixels_scaled();
    for (auto _ : state) view.show((odd = !odd) ? next : one, changes);
    // Of the window's 691200 pixels, only those that show the apples' moves are scaled again.
    state.counters["pixels_scaled"] = benchmark::Counter(double(view.pixels_scaled() - before),
                                                         benchmark::Counter::kAvgIterations);
}

// The sound device opened again for a tone after a silence: from the open to the first samples
// the device asks for, the delay a tone's start gets beyond the device's own latency. SDL's dummy
// driver stands in where there is no sound card.
void ReopenSoundDevice(benchmark::State& state) {
    platform::set_environment_default("SDL_AUDIODRIVER", "dummy");
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    static std::atomic<bool> asked;
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = 256;
    wanted.callback = [](void*, Uint8* stream, int bytes) {
        std::memset(stream, 0, std::size_t(bytes));
        asked = true;
    };
    for (auto _ : state) {
        asked = false;
        const auto start = std::chrono::steady_clock::now();
        const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        if (!device) {
            state.SkipWithError(SDL_GetError());
            return;
        }
        SDL_PauseAudioDevice(device, 0);
        while (!asked) std::this_thread::yield();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        SDL_CloseAudioDevice(device);
    }
    state.SetLabel(SDL_GetCurrentAudioDriver());
}

// Remembers each benchmark's time, to put the frame beside its floor.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

BENCHMARK(FrameOfPlay);
BENCHMARK(FloorReadAndCopy);
BENCHMARK(PresentOneScreen);
BENCHMARK(ReopenSoundDevice)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto frame = reporter.times.find("FrameOfPlay"),
               floor = reporter.times.find("FloorReadAndCopy");
    if (frame != reporter.times.end() && floor != reporter.times.end())
        std::printf("\nA frame of play costs %.2f times the floor (every row passes through the "
                    "line buffer)\n",
                    frame->second / floor->second);
    return 0;
}

// The desktop host's parts that need no window: the key table, the captures, the pictures'
// folder and the scaler.
#include "hosts/core/captures.hpp"
#include "hosts/core/host_keys.hpp"
#include "hosts/core/monitor.hpp"
#include "hosts/desktop/captures.hpp"
#include "hosts/desktop/key_table.hpp"
#include "hosts/desktop/pictures_folder.hpp"
#include "hosts/desktop/scaler.hpp"
#include "picture/photo.hpp"
#include "platform/platform.hpp"
#include "support/bmp_fixture.hpp"
#include "support/file_contents.hpp"
#include "support/file_size_limit.hpp"
#include "support/striped_frame.hpp"
#include "support/system.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <latch>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

// An SDL key as the desktop hands it to the session: by the PC key's name (none for a key the
// PC has not), with the shift keys and locks as the PC keyboard's state. What DOS function 07h
// then delivers, through the PC keyboard table, as the session types it:
std::optional<pc::Key> dos_key(SDL_Keycode key, Uint16 modifiers) {
    const std::optional<pc::KeyName> name = desktop::key_name(key);
    return name ? pc::bios_key(*name, desktop::key_state(modifiers)) : std::nullopt;
}

// Whether the window keeps the key, as the session asks before the PC is given it.
core::HostKey host_key(SDL_Keycode key, Uint16 modifiers) {
    const std::optional<pc::KeyName> name = desktop::key_name(key);
    return name ? core::host_key(*name, desktop::key_state(modifiers)) : core::HostKey::NONE;
}

struct KeyCase {
    const char* name;
    SDL_Keycode key;
    Uint16 modifiers;
    std::optional<std::pair<int, int>> delivered; // character, scan code
};
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, DeliversWhatDosFunction07hWould) {
    const KeyCase& c = GetParam();
    const std::optional<pc::Key> key = dos_key(c.key, c.modifiers);
    ASSERT_EQ(key.has_value(), c.delivered.has_value());
    if (!key) return;
    EXPECT_EQ(key->character, c.delivered->first);
    EXPECT_EQ(key->scan, c.delivered->second);
}

constexpr Uint16 NONE = KMOD_NONE, SHIFT = KMOD_LSHIFT, CTRL = KMOD_LCTRL, ALT = KMOD_LALT,
                 CAPS = KMOD_CAPS, NUM = KMOD_NUM;
const auto ext = [](int scan) { return std::optional(std::pair{0, scan}); };
const auto chr = [](int character, int scan) { return std::optional(std::pair{character, scan}); };

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTable,
    ::testing::Values(
        KeyCase{"Letter", SDLK_p, NONE, chr('p', 0x19)},
        KeyCase{"ShiftLetter", SDLK_p, SHIFT, chr('P', 0x19)},
        KeyCase{"CapsLetter", SDLK_e, CAPS, chr('E', 0x12)},
        KeyCase{"ShiftCapsLetter", SDLK_e, SHIFT | CAPS, chr('e', 0x12)},
        KeyCase{"CtrlA", SDLK_a, CTRL, chr(1, 0x1E)}, KeyCase{"CtrlZ", SDLK_z, CTRL, chr(26, 0x2C)},
        KeyCase{"AltP", SDLK_p, ALT, ext(0x19)},
        KeyCase{"ShiftDigit", SDLK_1, SHIFT, chr('!', 0x02)},
        KeyCase{"ShiftSlash", SDLK_SLASH, SHIFT, chr('?', 0x35)},
        KeyCase{"Space", SDLK_SPACE, NONE, chr(' ', 0x39)},
        KeyCase{"AltDigit", SDLK_1, ALT, ext(0x78)}, KeyCase{"AltZero", SDLK_0, ALT, ext(0x81)},
        KeyCase{"Enter", SDLK_RETURN, NONE, chr(13, 0x1C)},
        KeyCase{"Escape", SDLK_ESCAPE, NONE, chr(27, 0x01)},
        KeyCase{"Backspace", SDLK_BACKSPACE, NONE, chr(8, 0x0E)},
        KeyCase{"Tab", SDLK_TAB, NONE, chr(9, 0x0F)},
        KeyCase{"ShiftTab", SDLK_TAB, SHIFT, ext(0x0F)}, KeyCase{"F1", SDLK_F1, NONE, ext(0x3B)},
        KeyCase{"F10", SDLK_F10, NONE, ext(0x44)}, KeyCase{"ShiftF1", SDLK_F1, SHIFT, ext(0x54)},
        KeyCase{"CtrlF5", SDLK_F5, CTRL, ext(0x62)}, KeyCase{"AltF10", SDLK_F10, ALT, ext(0x71)},
        KeyCase{"Up", SDLK_UP, NONE, ext(0x48)}, KeyCase{"Down", SDLK_DOWN, NONE, ext(0x50)},
        KeyCase{"PageUp", SDLK_PAGEUP, NONE, ext(0x49)},
        KeyCase{"Delete", SDLK_DELETE, NONE, ext(0x53)},
        KeyCase{"CtrlLeft", SDLK_LEFT, CTRL, ext(0x73)},
        KeyCase{"CtrlPageUp", SDLK_PAGEUP, CTRL, ext(0x84)},
        KeyCase{"CtrlHome", SDLK_HOME, CTRL, ext(0x77)},
        KeyCase{"CtrlUpNotReported", SDLK_UP, CTRL, std::nullopt},
        KeyCase{"AltLeftNotReported", SDLK_LEFT, ALT, std::nullopt},
        KeyCase{"KeypadWithNumLock", SDLK_KP_8, NUM, chr('8', 0)},
        KeyCase{"KeypadWithoutNumLock", SDLK_KP_8, NONE, ext(0x48)},
        KeyCase{"ShiftKeypadWithNumLockIsTheCursorKey", SDLK_KP_2, NUM | SHIFT, ext(0x50)},
        KeyCase{"ShiftKeypadWithoutNumLockIsTheDigit", SDLK_KP_2, SHIFT, chr('2', 0)},
        KeyCase{"AltKeypadDigitIsPartOfACode", SDLK_KP_6, ALT | NUM, std::nullopt},
        KeyCase{"CtrlTwoIsNul", SDLK_2, CTRL, ext(0x03)},
        KeyCase{"CtrlSixIsRecordSeparator", SDLK_6, CTRL, chr(0x1E, 0x07)},
        KeyCase{"PauseForTheHost", SDLK_PAUSE, NONE, std::nullopt},
        KeyCase{"F11ForTheHost", SDLK_F11, NONE, std::nullopt},
        KeyCase{"F12ForTheHost", SDLK_F12, NONE, std::nullopt},
        KeyCase{"AltEnterForTheHost", SDLK_RETURN, ALT, std::nullopt},
        KeyCase{"ShiftAlone", SDLK_LSHIFT, SHIFT, std::nullopt},
        KeyCase{"PrintScreen", SDLK_PRINTSCREEN, NONE, std::nullopt}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The host's keys are only keys the PC's keyboard service never delivers (the table above
// gives nothing for each of them).
TEST(HostKeys, FullscreenPauseMuteAndCaptureKeysAreTheHosts) {
    using core::HostKey;
    EXPECT_EQ(host_key(SDLK_PAUSE, NONE), HostKey::PAUSE);
    EXPECT_EQ(host_key(SDLK_F11, CTRL), HostKey::PAUSE);
    EXPECT_EQ(host_key(SDLK_F12, CTRL), HostKey::MUTE);
    EXPECT_EQ(host_key(SDLK_F12, ALT), HostKey::VIDEO);
    EXPECT_EQ(host_key(SDLK_F11, NONE), HostKey::FULLSCREEN);
    EXPECT_EQ(host_key(SDLK_RETURN, ALT), HostKey::FULLSCREEN);
    EXPECT_EQ(host_key(SDLK_F12, NONE), HostKey::SCREENSHOT);
    EXPECT_EQ(host_key(SDLK_F12, SHIFT), HostKey::RECORDING);
    EXPECT_EQ(host_key(SDLK_RETURN, NONE), HostKey::NONE);
    EXPECT_EQ(host_key(SDLK_F5, CTRL), HostKey::NONE);
}

TEST(Captures, NamesCarryTheProgramAndTimeAndNeverOverwrite) {
    fixture::ScratchDirectory directory;
    const std::time_t when = 1'800'000'000;
    const desktop::CaptureFile first =
        desktop::create_capture(directory.path(), "orchard", when, ".png");
    ASSERT_NE(first.file, nullptr) << first.why;
    std::fclose(first.file);
    EXPECT_EQ(first.path.filename().string().rfind("orchard-20", 0), 0u);
    const desktop::CaptureFile second =
        desktop::create_capture(directory.path(), "orchard", when, ".png");
    ASSERT_NE(second.file, nullptr) << second.why;
    std::fclose(second.file);
    EXPECT_NE(second.path, first.path);
    EXPECT_EQ(second.path.extension(), ".png");
}

// Without a home there is no folder of the player's to keep a capture in: none is made
// elsewhere (a folder of everyone's would show it to every other player).
TEST(Captures, WithoutAFolderNoFileIsMade) {
    const desktop::CaptureFile made = desktop::create_capture({}, "orchard", 1'800'000'000, ".png");
    EXPECT_EQ(made.file, nullptr);
    EXPECT_TRUE(made.path.empty()) << made.path;
    EXPECT_EQ(made.why, "there is no home folder to keep it in");
}

// Captures into a folder of the test's own, keeping what they say.
struct SaidCaptures {
    std::vector<std::string> said;
    desktop::Captures captures;
    explicit SaidCaptures(const std::filesystem::path& folder)
        : captures(
              "orchard", [this](const std::string& message) { said.push_back(message); }, folder) {}
};

std::vector<std::filesystem::path> files_in(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// A whole PNG: its signature, and its last chunk ended.
bool whole_png(const std::filesystem::path& path) {
    const std::string bytes = fixture::contents(path);
    const std::string end("IEND\xAE\x42\x60\x82", 8);
    return bytes.rfind("\x89PNG\r\n\x1A\n", 0) == 0 && bytes.size() > 8 + end.size() &&
           bytes.compare(bytes.size() - end.size(), end.size(), end) == 0;
}

capture::Frame test_screen(int seed) {
    capture::Frame frame;
    std::uint32_t state = std::uint32_t(seed) * 7919u + 1u;
    for (BYTE& pixel : frame.pixels) { // noise, which no compression makes small
        state = state * 1103515245u + 12345u;
        pixel = BYTE(state >> 24);
    }
    for (int i = 0; i < 256; ++i)
        frame.colours[std::size_t(i)] = {BYTE(i % 64), BYTE(i * 7 % 64), BYTE(i * 13 % 64)};
    return frame;
}

// Long enough for the recording to take the screen shown before (2 hundredths at least), on
// the PC's clock.
constexpr std::int64_t A_MOMENT_US = 25'000;

TEST(Captures, SayWhatTheyWroteAndWhere) {
    fixture::ScratchDirectory directory;
    SaidCaptures captures(directory.path());
    captures.captures.screenshot(test_screen(1));
    captures.captures.toggle_recording(test_screen(2), 0);
    captures.captures.showing(test_screen(3), A_MOMENT_US);
    captures.captures.toggle_recording(test_screen(3), 2 * A_MOMENT_US);
    const auto files = files_in(directory.path());
    ASSERT_EQ(files.size(), 2u);
    const auto& gif = files[0].extension() == ".gif" ? files[0] : files[1];
    const auto& png = files[0].extension() == ".png" ? files[0] : files[1];
    EXPECT_EQ(captures.said,
              (std::vector<std::string>{"screen saved to " + png.string(),
                                        "recording to " + gif.string() + " (Shift+F12 stops)",
                                        "recording saved to " + gif.string()}));
    EXPECT_TRUE(whole_png(png));
    const std::string recorded = fixture::contents(gif);
    EXPECT_EQ(recorded.rfind("GIF89a", 0), 0u);
    EXPECT_EQ(recorded.back(), ';'); // the file's end

    // Told nothing else, they say it on standard error after the program's name.
    desktop::Captures quiet("orchard", {}, directory.path());
    testing::internal::CaptureStderr();
    quiet.screenshot(test_screen(4));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.rfind("orchard: screen saved to " + directory.path().string(), 0), 0u)
        << printed;
}

// Programs capturing at the same moment into the same folder each get a file of their own.
TEST(Captures, AtTheSameMomentEachGetsAFileOfItsOwn) {
    fixture::ScratchDirectory directory;
    constexpr int PROGRAMS = 8;
    std::vector<std::unique_ptr<SaidCaptures>> programs;
    for (int i = 0; i < PROGRAMS; ++i)
        programs.push_back(std::make_unique<SaidCaptures>(directory.path()));
    std::latch ready(PROGRAMS);
    std::vector<std::thread> threads;
    for (int i = 0; i < PROGRAMS; ++i)
        threads.emplace_back([&, i] {
            const capture::Frame screen = test_screen(i);
            ready.arrive_and_wait();
            programs[std::size_t(i)]->captures.screenshot(screen);
        });
    for (std::thread& thread : threads) thread.join();
    std::set<std::string> said;
    for (const auto& program : programs) {
        ASSERT_EQ(program->said.size(), 1u);
        said.insert(program->said[0]);
    }
    const auto files = files_in(directory.path());
    EXPECT_EQ(files.size(), std::size_t(PROGRAMS));
    EXPECT_EQ(said.size(), std::size_t(PROGRAMS));
    for (const auto& file : files) {
        EXPECT_TRUE(whole_png(file)) << file;
        EXPECT_EQ(said.count("screen saved to " + file.string()), 1u) << file;
    }
}

TEST(Captures, ANameTakenIsPassedByNotEmptied) {
    fixture::ScratchDirectory directory;
    const std::time_t when = 1'800'000'000;
    const std::filesystem::path taken =
        directory.path() / core::capture_name("orchard", platform::local_time(when), ".png");
    std::ofstream(taken) << "someone else's";
    const desktop::CaptureFile made =
        desktop::create_capture(directory.path(), "orchard", when, ".png");
    ASSERT_NE(made.file, nullptr) << made.why;
    std::fclose(made.file);
    EXPECT_EQ(made.path.string(),
              taken.parent_path() / (taken.stem().string() + "-2" + taken.extension().string()));
    EXPECT_EQ(fixture::contents(taken), "someone else's");
}

// A disk that fills up: the capture says why at once, a recording stops, and no broken file
// stays behind.
TEST(Captures, AFullDiskSaysWhyStopsAndLeavesNoFile) {
    if (!fixture::FileSizeLimit::in_force())
        GTEST_SKIP() << "this system sets no limit on the size of a file a process writes";
    fixture::ScratchDirectory directory;
    const auto said_cannot_write = [](const std::string& message, const std::string& ending) {
        return message.rfind("cannot write ", 0) == 0 && message.size() > ending.size() &&
               message.compare(message.size() - ending.size(), ending.size(), ending) == 0;
    };
    {
        SaidCaptures captures(directory.path());
        const fixture::FileSizeLimit limit(10'000);
        captures.captures.screenshot(test_screen(1));
        ASSERT_EQ(captures.said.size(), 1u);
        EXPECT_TRUE(said_cannot_write(captures.said[0], ".png: file too large"))
            << captures.said[0];
        EXPECT_TRUE(files_in(directory.path()).empty());
    }
    { // no room even for the file's head: no "recording to"
        SaidCaptures captures(directory.path());
        const fixture::FileSizeLimit limit(100);
        captures.captures.toggle_recording(test_screen(1), 0);
        ASSERT_EQ(captures.said.size(), 1u);
        EXPECT_TRUE(said_cannot_write(captures.said[0], ".gif: file too large"))
            << captures.said[0];
        EXPECT_FALSE(captures.captures.recording());
        EXPECT_TRUE(files_in(directory.path()).empty());
    }
    { // full half-way
        SaidCaptures captures(directory.path());
        const fixture::FileSizeLimit limit(10'000);
        captures.captures.toggle_recording(test_screen(1), 0);
        ASSERT_EQ(captures.said.size(), 1u);
        EXPECT_EQ(captures.said[0].rfind("recording to ", 0), 0u);
        captures.captures.showing(test_screen(2), A_MOMENT_US);
        // the first screen goes in, and does not fit
        captures.captures.showing(test_screen(3), 2 * A_MOMENT_US);
        ASSERT_EQ(captures.said.size(), 2u);
        EXPECT_TRUE(said_cannot_write(captures.said[1], ".gif: file too large; recording stopped"))
            << captures.said[1];
        EXPECT_FALSE(captures.captures.recording());
        EXPECT_TRUE(files_in(directory.path()).empty());
        captures.captures.showing(test_screen(4), 3 * A_MOMENT_US);
        captures.captures.finish(4 * A_MOMENT_US);
        EXPECT_EQ(captures.said.size(), 2u); // said once
    }
    { // a folder that cannot be: the cause is the system's
        std::ofstream(directory.path() / "file") << "not a folder";
        SaidCaptures captures(directory.path() / "file" / "Pictures");
        captures.captures.screenshot(test_screen(1));
        ASSERT_EQ(captures.said.size(), 1u);
        EXPECT_TRUE(said_cannot_write(captures.said[0], ".png: a part of the path is not a folder"))
            << captures.said[0];
    }
}

// A Pictures folder that cannot be made (a read-only disk, a folder of someone else's) says why,
// not that the file is not there, and nothing is left half made.
TEST(Captures, AFolderThatCannotBeMadeSaysWhy) {
    if (!fixture::modes_kept()) GTEST_SKIP() << "this system keeps no mode that forbids a folder";
    fixture::ScratchDirectory directory;
    const std::filesystem::path locked = directory.path() / "locked";
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_exec);
    SaidCaptures captures(locked / "Pictures");
    captures.captures.screenshot(test_screen(1));
    captures.captures.toggle_recording(test_screen(1), 0);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    ASSERT_EQ(captures.said.size(), 2u);
    for (const auto& [said, ending] : {std::pair(captures.said[0], ".png: permission denied"),
                                       std::pair(captures.said[1], ".gif: permission denied")})
        EXPECT_TRUE(said.rfind("cannot write " + (locked / "Pictures").string() + "/", 0) == 0 &&
                    said.ends_with(ending))
            << said;
    EXPECT_FALSE(std::filesystem::exists(locked / "Pictures"));
}

TEST(PicturesFolder, TheNamedFolderThenTheFirstThatHoldsAPicture) {
    fixture::ScratchDirectory directory;
    const auto empty = directory.path() / "empty", installed = directory.path() / "share",
               build = directory.path() / "build";
    for (const auto& folder : {empty, installed, build}) std::filesystem::create_directory(folder);
    std::ofstream(build / "start.bmp") << "x";
    std::ofstream(installed / "WALLGM.BMP") << "x"; // found as DOS finds a name
    const std::vector<std::string> names{WALLPAPERSTART, WALLPAPERINSTRUCTIONS, WALLPAPERCREDITS,
                                         WALLPAPERGAME, WALLPAPEREND};
    EXPECT_FALSE(desktop::holds_a_picture(empty, names));
    EXPECT_TRUE(desktop::holds_a_picture(installed, names));
    EXPECT_EQ(desktop::pictures_folder("", {empty, installed, build}, names), installed);
    EXPECT_EQ(desktop::pictures_folder("", {empty, build}, names), build);
    EXPECT_EQ(desktop::pictures_folder(empty.string(), {installed}, names), empty);
    EXPECT_EQ(desktop::pictures_folder("", {empty}, names), ".");
}

// Integer scaling: every screen pixel is the same block of whole window pixels, with no blended
// row or column anywhere, and the picture is centred on whole pixels.
capture::Frame random_frame() {
    capture::Frame frame;
    std::mt19937 random(11);
    for (BYTE& p : frame.pixels) p = BYTE(random() % 256);
    for (std::size_t i = 0; i < frame.colours.size(); ++i)
        frame.colours[i] = {BYTE(i % 64), BYTE(i / 4 % 64), BYTE((i * 7) % 64)};
    return frame;
}

TEST(IntegerScaling, EveryScreenPixelIsTheSameBlockOfWholePixels) {
    const capture::Frame frame = random_frame();
    const auto rgb = [&](BYTE index) {
        const pc::Colour& c = frame.colours[index];
        return std::uint32_t(capture::eight_bits(c.red)) << 16 |
               std::uint32_t(capture::eight_bits(c.green)) << 8 | capture::eight_bits(c.blue);
    };
    for (const auto& [width, height] :
         {std::pair{960, 720}, {1280, 1024}, {1920, 1080}, {1000, 800}, {3840, 2160}, {321, 241}}) {
        const core::Letterbox box = core::letterbox(width, height, true);
        const core::Block block = core::whole_block(width, height);
        ASSERT_EQ(box.width, block.width * 320.0) << width << "x" << height;
        ASSERT_EQ(box.height, block.height * 200.0) << width << "x" << height;
        EXPECT_EQ(box.x, std::floor(box.x));
        EXPECT_EQ(box.y, std::floor(box.y));
        const int w = int(box.width), h = int(box.height);
        std::vector<std::uint32_t> out(std::size_t(w) * std::size_t(h));
        desktop::Scaler(w, h).scale(frame, out.data(), w);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(out[std::size_t(y * w + x)],
                          rgb(frame.pixels[std::size_t(y / block.height * 320 + x / block.width)]))
                    << width << "x" << height << " at " << x << "," << y;
    }
}

// However small the window (a window manager need not keep to the smallest size asked for), the
// picture is drawn inside it and nowhere else: whole blocks where one block fits, else sharp.
TEST(TinyWindows, ThePictureIsDrawnInsideTheWindow) {
    const capture::Frame frame = random_frame();
    constexpr std::uint32_t UNTOUCHED = 0xDEADBEEF; // no colour of a screen: its top byte is 0
    for (const auto& [width, height] : {std::pair{1, 1},
                                        {2, 1},
                                        {1, 2},
                                        {3, 3},
                                        {100, 100},
                                        {250, 199},
                                        {320, 100},
                                        {319, 200},
                                        {320, 199},
                                        {7, 300},
                                        {640, 150},
                                        {320, 200},
                                        {641, 401}}) {
        for (const bool whole : {false, true}) {
            const core::PixelBox box = core::picture_pixels(width, height, whole);
            const std::string at = std::to_string(width) + "x" + std::to_string(height) +
                                   (whole ? " integer" : " sharp");
            ASSERT_GE(box.width, 1) << at;
            ASSERT_GE(box.height, 1) << at;
            ASSERT_TRUE(box.x >= 0 && box.y >= 0 && box.x + box.width <= width &&
                        box.y + box.height <= height)
                << at;
            if (whole && width >= 320 && height >= 200) {
                const core::Block block = core::whole_block(width, height);
                EXPECT_EQ(box.width, block.width * 320) << at;
                EXPECT_EQ(box.height, block.height * 200) << at;
            } else {
                EXPECT_EQ(box, core::picture_pixels(width, height, false)) << at;
                EXPECT_TRUE(box.width == width || box.height == height) << at; // as large as fits
            }
            std::vector<std::uint32_t> window(std::size_t(width) * std::size_t(height), UNTOUCHED);
            desktop::Scaler(box.width, box.height)
                .scale(frame, window.data() + box.y * width + box.x, width);
            EXPECT_EQ(std::count(window.begin(), window.end(), UNTOUCHED),
                      std::ptrdiff_t(width) * height - std::ptrdiff_t(box.width) * box.height)
                << at;
        }
    }
}

// A large area is drawn in bands by several threads: the same pixels as drawn by one, and
// nothing outside the rows and columns asked for, whether the bands meet on a blended row or not.
TEST(Scaler, DrawnInBandsTheSameAsByOneThread) {
    const capture::Frame frame = random_frame();
    struct Area {
        int width, height, first_row, end_row, first_column, end_column;
    };
    for (const Area& area : {Area{960, 720, 0, -1, 0, -1}, Area{1000, 777, 0, -1, 0, -1},
                             Area{1000, 777, 101, 650, 37, 901}, Area{3840, 2160, 0, -1, 0, -1},
                             Area{641, 480, 0, -1, 0, -1}, Area{400, 300, 3, 297, 0, -1}}) {
        const desktop::Scaler scaler(area.width, area.height);
        const int pitch = area.width + 5; // rows of a window's surface may be longer
        const std::size_t words = std::size_t(pitch) * std::size_t(area.height);
        std::vector<std::uint32_t> by_one(words, 0xDEADBEEF), in_bands(words, 0xDEADBEEF);
        scaler.scale(frame, by_one.data(), pitch, area.first_row, area.end_row, area.first_column,
                     area.end_column);
        scaler.scale_shared(frame, in_bands.data(), pitch, area.first_row, area.end_row,
                            area.first_column, area.end_column);
        EXPECT_TRUE(by_one == in_bands) << area.width << "x" << area.height;
        EXPECT_NE(std::count(in_bands.begin(), in_bands.end(), 0xDEADBEEF), words)
            << area.width << "x" << area.height << ": nothing drawn";
    }
}

std::vector<std::uint32_t> window_picture(const capture::Frame& frame, int width, int height) {
    std::vector<std::uint32_t> words(std::size_t(width) * std::size_t(height));
    desktop::Scaler(width, height).scale(frame, words.data(), width);
    return words;
}

TEST(Scaler, WholeNumberScalesGiveExactBlocksWithFullIntensity) {
    const std::vector<std::uint32_t> picture = window_picture(fixture::striped_frame(), 960, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 960; ++x)
            ASSERT_EQ(picture[std::size_t(y * 960 + x)],
                      (x / 3 + y / 3) % 2 ? 0xFF0000u : 0x0055FFu)
                << x << "," << y;
}

TEST(Scaler, AtFourThreeEveryScreenRowGetsThreeOrFourOutputRows) {
    const std::vector<std::uint32_t> picture = window_picture(fixture::striped_frame(), 960, 720);
    // Column 0 alternates by screen row; count the output rows that are mostly each row's.
    std::vector<int> rows_of(pc::SCREEN_HEIGHT, 0);
    for (int y = 0; y < 720; ++y) {
        const int nearest = int((y + 0.5) * pc::SCREEN_HEIGHT / 720);
        const bool odd = nearest % 2;
        const std::uint32_t red = picture[std::size_t(y * 960)] >> 16;
        if (odd ? red > 127 : red <= 127) ++rows_of[std::size_t(nearest)];
    }
    for (int row = 0; row < pc::SCREEN_HEIGHT; ++row) {
        EXPECT_GE(rows_of[std::size_t(row)], 3) << row;
        EXPECT_LE(rows_of[std::size_t(row)], 4) << row;
    }
}

// The window redraws only the output pixels that show changed screen pixels: drawing those alone
// over the old picture must give the whole new picture.
TEST(Scaler, RedrawingThePixelsThatShowAChangeGivesTheWholePicture) {
    for (auto [width, height] : {std::pair{960, 720}, {1440, 1080}, {333, 250}, {640, 400}}) {
        const capture::Frame before = fixture::striped_frame();
        capture::Frame after = before;
        for (int x = 0; x < 50; ++x) after.pixels[std::size_t(120 * pc::SCREEN_WIDTH + x)] = 1;
        after.pixels[std::size_t(121 * pc::SCREEN_WIDTH + 7)] = 0;
        std::vector<std::uint32_t> whole(std::size_t(width * height)), patched(whole.size());
        const desktop::Scaler scaler(width, height);
        scaler.scale(after, whole.data(), width);
        scaler.scale(before, patched.data(), width);
        const auto [first, end] = scaler.rows_showing(120, 122);
        const auto [left, right] = scaler.columns_showing(0, 50);
        EXPECT_GT(end, first);
        EXPECT_LT(right, width); // the columns right of the change are left alone
        scaler.scale(after, patched.data(), width, first, end, left, right);
        EXPECT_EQ(patched, whole) << width << "x" << height;
    }
}

} // namespace

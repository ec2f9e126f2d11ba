// A whole visit as a regression case: the screens seen, every catch, the tones and checksums of
// chosen screens, summed up as text and compared with tests/golden/visit.txt. After a change
// that is meant to alter the run, ORCHARD_GOLDEN_UPDATE=1 writes the new summary there.
#include "support/bmp_fixture.hpp"
#include "support/run_orchard.hpp"
#include "tools/steering.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Pixels go in first, then red, green and blue of each palette entry. FNV-1a depends on order, so
// reordering these steps changes every checksum in the golden file, and a palette change alone
// alters the sum even if no pixel moved.
std::uint32_t checksum(const pc::Hardware& pc) { // FNV-1a over the screen and its colours
    std::uint32_t hash = 2166136261u;
    const auto add = [&](BYTE b) { hash = (hash ^ b) * 16777619u; };
    for (BYTE b : pc.video) add(b);
    for (const pc::Colour& c : pc.colours) add(c.red), add(c.green), add(c.blue);
    return hash;
}

// Builds the text while the run is under way: on_present appends a line for each change worth
// keeping, and the tones and exit code follow once run_orchard returns. The callbacks hold
// references to these locals, so the run has to finish inside this function.
std::string summary_of_a_visit() {
    fixture::ScratchDirectory directory;
    directory.write_all_pictures();
    std::ostringstream out;
    std::string last_screen;
    int frames = 0;
    std::string last_count;
    char line[160];
    scripted::Script script;
    // Instructions and credits are each opened and left with b before the game; the closing e
    // exits.
    script.keys = "ibcbphe";
    script.start_time_of_day_us = scripted::time_of_day(10, 20, 30, 40);
    script.pointer_column = [](const pc::Hardware& pc, std::uint64_t) {
        return steering_column(pc, 3);
    };
    script.on_present = [&](const pc::Hardware& pc, std::uint64_t at) {
        const std::string name = fixture::picture_shown(pc);
        if (name == "game") {
            if (last_screen != "game") out << "game\n";
            const std::string count = orchard_test::text_row(pc, 0, 0, 4);
            // last_count survives from one game to the next, so frames == 0 is what gets a game's
            // first frame logged even when its count equals the previous game's last.
            if (frames == 0 || count != last_count) {
                std::snprintf(line, sizeof line, "  frame %d at %llu ms: count %s, screen %08x\n",
                              frames, (unsigned long long)(at / 1000), count.c_str(), checksum(pc));
                out << line;
            }
            last_count = count;
            ++frames;
        } else {
            // Written only when another screen follows the game. Frames are numbered from 0, so
            // this total is one more than the last frame's number.
            if (last_screen == "game") out << "  " << frames << " frames\n";
            std::snprintf(line, sizeof line, "%s at %llu ms", name.c_str(),
                          (unsigned long long)(at / 1000));
            out << line;
            if (name == "end") {
                std::snprintf(line, sizeof line, ": final count %s, screen %08x",
                              orchard_test::text_row(pc, 15, 17, 4).c_str(), checksum(pc));
                out << line;
            }
            out << "\n";
            frames = 0;
        }
        last_screen = name;
    };
    const scripted::Outcome outcome = orchard_test::run_orchard(script);
    for (const scripted::ToneRecord& tone : outcome.tones) {
        std::snprintf(line, sizeof line, "tone from %llu ms to %llu ms at %.2f Hz\n",
                      (unsigned long long)(tone.start_us / 1000),
                      (unsigned long long)(tone.stop_us / 1000), tone.hertz);
        out << line;
    }
    std::snprintf(line, sizeof line, "ended with exit code %d after %llu ms\n", outcome.exit_code,
                  (unsigned long long)(outcome.elapsed_us / 1000));
    out << line;
    return out.str();
}

TEST(GoldenRun, AVisitGoesAsItAlwaysHas) {
    const std::string actual = summary_of_a_visit();
    const std::string path = std::string(GOLDEN_DIR) + "/visit.txt";
    // Being set is enough, whatever the value, even "0". The skip keeps a run that rewrote the
    // file from counting as a pass.
    if (std::getenv("ORCHARD_GOLDEN_UPDATE")) {
        std::ofstream(path) << actual;
        GTEST_SKIP() << "wrote " << path;
    }
    // If the file can't be opened, expected stays empty and the comparison fails, since the
    // summary has at least its closing line.
    std::ifstream file(path);
    std::stringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(actual, expected.str());
}

} // namespace

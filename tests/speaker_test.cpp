// The speaker's tone and its timeline on a sound device, listened to: each tone is 440 Hz, fades
// in and out, and lasts as long as the speaker was on in the PC's time, to the sample, whatever
// the device's rhythm, the load on the machine and the lateness of the game's thread.
#include "speaker/timeline.hpp"
#include "speaker/tone.hpp"
#include "speaker/track.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <vector>

namespace {

// The speaker switched on or off at the PC's moment pc_us, at 440 Hz. The timeline's pace is
// left as it starts, the PC's moments the real clock's.
speaker::Switch at(std::int64_t pc_us, bool sounding) {
    return {std::uint64_t(pc_us), sounding, 440.0};
}

// One tone of the speaker's, as the rule makes it: the switches' samples, its loudest sample and
// its frequency.
struct ToneRow {
    std::uint64_t on_us, length_us; // the PC's moments, from the track's start at 0
    float volume;
};
void PrintTo(const ToneRow& row, std::ostream* out) {
    *out << row.length_us << " us from " << row.on_us << " us at volume " << row.volume;
}

class ToneRule : public testing::TestWithParam<ToneRow> {};

// The tone's level, length and fades, on its samples: silent before the first sample at or after
// the switch on; from it, a fade in that rises in a straight line to the tone's level (0.18 of
// full scale times the volume) over 3 ms; the level, at 440 Hz, to the first sample at or after
// the switch off; from there a fade out in a straight line to silence over 3 ms, and silence.
TEST_P(ToneRule, ATonesLevelLengthAndFadesFollowOneRule) {
    const ToneRow& row = GetParam();
    constexpr double CATCH_HERTZ = 1193182.0 / 2712; // timer 2 at the catch's divisor
    const auto sample_of = [&](std::uint64_t us) {   // the first at or after it
        const std::uint64_t from = row.on_us - std::min<std::uint64_t>(row.on_us, 100'000);
        return std::size_t(((us - from) * 48 + 999) / 1000);
    };
    const std::size_t on = sample_of(row.on_us), off = sample_of(row.on_us + row.length_us);
    const auto fade = std::size_t(speaker::FADE_SECONDS * speaker::RATE);
    std::vector<speaker::Switch> switches{{row.on_us, true, CATCH_HERTZ},
                                          {row.on_us + row.length_us, false, CATCH_HERTZ}};
    const std::uint64_t from = row.on_us - std::min<std::uint64_t>(row.on_us, 100'000);
    speaker::Track track(from);
    track.set_volume(row.volume);
    for (const speaker::Switch& change : switches) track.switched(change);
    std::vector<float> heard;
    track.render_until(row.on_us + row.length_us + 50'000, heard);
    const float level = speaker::LEVEL * row.volume;
    ASSERT_EQ(fade, 144u);
    for (std::size_t i = 0; i < on; ++i) ASSERT_EQ(heard[i], 0.0f) << "sample " << i;
    float loudest = 0;
    int rising = 0;
    for (std::size_t i = on; i < off; ++i) { // each sample within its fade's straight line
        const double envelope = std::min(1.0, double(i - on + 1) / double(fade));
        ASSERT_LE(std::fabs(heard[i]), level * envelope + 1e-6) << "sample " << i;
        loudest = std::max(loudest, std::fabs(heard[i]));
        rising += i > 0 && heard[i - 1] < 0 && heard[i] >= 0;
    }
    EXPECT_NEAR(loudest, level, level * 0.01);
    EXPECT_NEAR(rising * 1e6 / double(row.length_us), CATCH_HERTZ, 1e6 / double(row.length_us));
    // The fade out from the full level (a tone longer than its fade in).
    for (std::size_t k = 0; k < fade; ++k)
        ASSERT_LE(std::fabs(heard[off + k]), level * (1.0 - double(k) / double(fade)) + 1e-6)
            << "fading out, sample " << k;
    EXPECT_GT(std::fabs(heard[off]) + std::fabs(heard[off + 1]), level * 0.5) << "no click";
    for (std::size_t i = off + fade; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], 0.0f) << "after the fade, sample " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Speaker, ToneRule,
    testing::Values(ToneRow{100'000, 109'851, 1.0f}, // a catch: two ticks of the timer
                    ToneRow{100'010, 109'851, 0.3f}, // between two samples' moments
                    ToneRow{0, 54'925, 0.55f},       // a tick, from the start
                    ToneRow{1'000'000'000, 500'000, 1.0f}),
    [](const testing::TestParamInfo<ToneRow>& row) { return "row_" + std::to_string(row.index); });

// The samples of a span of the PC's time are the same however the span is cut into pieces, and
// the same as a sound device plays them (the timeline, on a steady device), sample for sample.
TEST(Speaker, TheSameSwitchesGiveTheSameSamplesInPiecesAndOnADevice) {
    // (each switch halfway between two samples' moments: the device's moments are the real
    // clock's, here a fraction of a microsecond off the track's)
    const auto between = [](std::uint64_t sample) { return 1'000'000 + (sample * 125 + 62) / 6; };
    std::vector<speaker::Switch> switches;
    std::mt19937 random(3);
    for (std::uint64_t on = 4'800; switches.size() < 40; on += 15'000 + random() % 20'000) {
        switches.push_back({between(on), true, 440.0});
        switches.push_back({between(on + 2'400 + random() % 10'000), false, 440.0});
    }
    const std::uint64_t end = switches.back().pc_us + 100'000;
    const std::vector<float> whole = speaker::render(switches, 1'000'000, end);
    speaker::Track track(1'000'000);
    for (const speaker::Switch& change : switches) track.switched(change);
    std::vector<float> pieces;
    for (std::uint64_t to = 1'000'000; to < end + 20'000; to += 1'000 + random() % 40'000)
        track.render_until(std::min(to, end), pieces);
    EXPECT_EQ(pieces, whole);

    // A device asking for 256 samples at a time, each one buffer after its moments: its first
    // sample stands for 1 s, as the track's does.
    speaker::Timeline timeline;
    std::vector<float> played;
    std::size_t told = 0;
    for (std::size_t done = 0; played.size() < whole.size(); done += 256) {
        const auto now = std::int64_t(1'000'000 + double(done + 256) * 1e6 / speaker::RATE);
        for (; told < switches.size() && std::int64_t(switches[told].pc_us) <= now + 100'000;)
            timeline.switched(switches[told++]); // told ahead of their moments, as the loop does
        std::vector<float> out(256);
        timeline.render(out.data(), out.size(), now);
        played.insert(played.end(), out.begin(), out.end());
    }
    played.resize(whole.size());
    std::size_t different = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) different += played[i] != whole[i];
    EXPECT_EQ(different, 0u) << "of " << whole.size() << " samples";
}

// A tone lasts as long as the speaker was on, to the sample, whatever the buffers' size, and it
// starts one buffer after the switch.
TEST(SpeakerTimeline, EachSwitchLandsOnItsOwnSample) {
    constexpr int RATE = 48000;
    for (std::size_t buffer : {64u, 256u, 1000u}) {
        speaker::Timeline timeline(RATE);
        const std::int64_t on_at = 1'000'000, off_at = on_at + 110'000; // a 110 ms frame
        std::vector<float> heard;
        std::int64_t now = on_at - 30'000;
        bool switched_on = false, switched_off = false;
        while (heard.size() < std::size_t(RATE) / 2) {
            if (!switched_on && now >= on_at)
                timeline.switched(at(on_at, true)), switched_on = true;
            if (!switched_off && now >= off_at)
                timeline.switched(at(off_at, false)), switched_off = true;
            std::vector<float> out(buffer);
            timeline.render(out.data(), out.size(), now);
            heard.insert(heard.end(), out.begin(), out.end());
            now += std::int64_t(buffer) * 1'000'000 / RATE;
        }
        const auto first = std::find_if(heard.begin(), heard.end(), [](float x) { return x != 0; });
        const auto last =
            std::find_if(heard.rbegin(), heard.rend(), [](float x) { return x != 0; });
        ASSERT_NE(first, heard.end()) << buffer;
        const double sounded_ms =
            double(heard.rend() - last - (first - heard.begin())) * 1000 / RATE;
        EXPECT_NEAR(sounded_ms, 110 + 3, 2) << buffer; // the tone and its 3 ms fade
    }
}

// A sound server that opens the device late (a PulseAudio connecting), or asks for nothing for
// half a second after the first buffer of a stream (PulseAudio's null sink does, each time the
// device opens), delays the tone that opened it; it still lasts as long as the speaker was on,
// and so does the next one, back on time.
TEST(SpeakerTimeline, AServerLateToStartDelaysTheToneAndNeverCutsItShort) {
    constexpr int RATE = 48000;
    constexpr std::size_t BUFFER = 256;
    const std::int64_t buffer_us = std::int64_t(BUFFER) * 1'000'000 / RATE;
    for (const std::int64_t opened_after_us : {700, 300'000}) {
        speaker::Timeline timeline(RATE);
        const std::int64_t tones[] = {1'000'000, 2'000'000}; // each on for 110 ms
        std::vector<float> heard;
        std::size_t switches = 0;
        const auto ask = [&](std::int64_t now) {
            for (; switches < 4; ++switches) {
                const std::int64_t moment = tones[switches / 2] + (switches % 2 ? 110'000 : 0);
                if (moment > now) break;
                timeline.switched(at(moment, switches % 2 == 0));
            }
            std::vector<float> out(BUFFER);
            timeline.render(out.data(), out.size(), now);
            heard.insert(heard.end(), out.begin(), out.end());
        };
        ask(tones[0] + opened_after_us); // the device opened for the first tone
        for (std::int64_t now = tones[0] + opened_after_us + 490'000; now < tones[1] + 400'000;
             now += buffer_us)
            ask(now);
        std::vector<double> sounded_ms; // each run of sound, with no 20 ms of silence inside
        std::size_t first = 0, last = 0;
        for (std::size_t i = 0; i < heard.size(); ++i) {
            if (heard[i] == 0) continue;
            if (sounded_ms.empty() || i - last > std::size_t(RATE) / 50) {
                sounded_ms.push_back(0);
                first = i;
            }
            last = i;
            sounded_ms.back() = double(i + 1 - first) * 1000 / RATE;
        }
        ASSERT_EQ(sounded_ms.size(), 2u) << "opened after " << opened_after_us << " us";
        for (double ms : sounded_ms) // the tone and its 3 ms fade
            EXPECT_NEAR(ms, 110 + 3, 2) << "opened after " << opened_after_us << " us";
    }
}

// Each switch is played from the first sample whose moment is at or after it (the buffers'
// moments run on from the first, one buffer before it was asked for): the samples are those of
// the tone generator switched at exactly those samples, not one earlier or later.
TEST(SpeakerTimeline, TheFirstSoundingSampleIsTheOneAtTheSwitch) {
    constexpr int RATE = 48000;
    constexpr double SAMPLE_US = 1e6 / RATE;
    struct Row {
        std::size_t buffer;
        double on_after, off_after; // samples from the first sample's moment to each switch
    };
    // (the moments are whole microseconds, a sample about 21: no switch within a tenth of a
    // sample of a sample's moment, where a microsecond would decide)
    const Row rows[] = {
        {256, 1000.5, 6280.25}, {256, 1000.15, 6280.85}, {64, 77.9, 300.1}, {1000, 2999.2, 3010.8}};
    for (const Row& row : rows) {
        speaker::Timeline timeline(RATE);
        const double first_us = 1e6; // the moment the first sample stands for
        const double buffer_us = double(row.buffer) * SAMPLE_US;
        const auto on_at = std::int64_t(std::llround(first_us + row.on_after * SAMPLE_US));
        const auto off_at = std::int64_t(std::llround(first_us + row.off_after * SAMPLE_US));
        std::vector<float> heard;
        bool on = false, off = false;
        for (std::size_t done = 0; done < 8000; done += row.buffer) {
            // asked for one buffer after its moment, every switch before then known
            const double asked_us = first_us + double(done) * SAMPLE_US + buffer_us;
            if (!on && asked_us >= double(on_at)) timeline.switched(at(on_at, true)), on = true;
            if (!off && asked_us >= double(off_at))
                timeline.switched(at(off_at, false)), off = true;
            std::vector<float> out(row.buffer);
            timeline.render(out.data(), out.size(), std::int64_t(std::llround(asked_us)));
            heard.insert(heard.end(), out.begin(), out.end());
        }
        // The same tone, switched at the samples where the switches land.
        const auto on_sample = std::size_t(std::ceil(row.on_after));
        const auto off_sample = std::size_t(std::ceil(row.off_after));
        speaker::ToneGenerator generator(RATE);
        std::vector<float> expected(heard.size());
        generator.generate(expected.data(), on_sample);
        generator.set(true, 440.0);
        generator.generate(expected.data() + on_sample, off_sample - on_sample);
        generator.set(false, 440.0);
        generator.generate(expected.data() + off_sample, expected.size() - off_sample);
        const auto first = std::find_if(heard.begin(), heard.end(), [](float x) { return x != 0; });
        EXPECT_EQ(first - heard.begin(), std::ptrdiff_t(on_sample) + 1) // the edge starts at 0
            << "buffer " << row.buffer << ", on " << row.on_after;
        for (std::size_t i = 0; i < heard.size(); ++i)
            ASSERT_EQ(heard[i], expected[i])
                << "sample " << i << ", buffer " << row.buffer << ", switches " << row.on_after
                << " " << row.off_after;
    }
}

// The player's volume scales what is heard: the loudest sample at volume 30 is 0.3 of the loudest
// at 100, and at 0 nothing is heard.
TEST(SpeakerTimeline, TheVolumeScalesTheSamplesHeard) {
    constexpr int RATE = 48000;
    const auto peak_at = [](float volume) {
        speaker::Timeline timeline(RATE);
        timeline.set_level({true, volume, {}});
        timeline.switched(at(1'000'000, true));
        float peak = 0;
        std::vector<float> out(256);
        for (std::int64_t now = 1'005'000; now < 1'200'000; now += 256 * 1'000'000 / RATE) {
            timeline.render(out.data(), out.size(), now);
            for (float sample : out) peak = std::max(peak, std::fabs(sample));
        }
        return peak;
    };
    const float full = peak_at(1.0f);
    ASSERT_GT(full, 0.1f);
    EXPECT_NEAR(peak_at(0.3f) / full, 0.3f, 1e-5f);
    EXPECT_EQ(peak_at(0.0f), 0.0f);
}

// Many tones of many lengths, heard through sound devices of several rhythms: buffers asked for
// one at a time, some of them late (after the first), or a server's period of several buffers asked
// for at once and then none until the next. Each tone starts where its switch falls, counted from
// the first tone's, and lasts as long as the speaker was on, to the sample. At 50 kHz a sample is
// 20 us: the switches fall halfway between two samples' moments.
TEST(SpeakerTimeline, EveryToneStartsAndLastsToTheSampleWhateverTheRhythm) {
    constexpr int RATE = 50'000, SAMPLE_US = 20;
    struct Rhythm {
        const char* name;
        std::size_t buffer, at_once; // samples a buffer, buffers asked for at once
        std::int64_t late_us;        // the most a buffer is asked for after its time
    };
    const Rhythm rhythms[] = {
        {"steady 256", 256, 1, 0},      {"steady 64", 64, 1, 0},
        {"steady 1000", 1000, 1, 0},    {"256, late by up to 2 ms", 256, 1, 2000},
        {"4 x 256 at once", 256, 4, 0}, {"8 x 128 at once", 128, 8, 0},
        {"2 x 512 at once", 512, 2, 0}};
    struct Tone {
        std::int64_t on_us, off_us;
    };
    std::mt19937 random(7);
    std::vector<Tone> tones;
    for (std::int64_t at = 1'050'010; tones.size() < 60;) { // after 50 ms of silence
        const std::int64_t length = SAMPLE_US * std::int64_t(250 + random() % 7000);
        tones.push_back({at, at + length});
        at += length + SAMPLE_US * std::int64_t(500 + random() % 4000); // 10 to 90 ms apart
    }
    const std::int64_t end_us = tones.back().off_us + 200'000;
    // A tone's start and length in samples: from its first sound to its last, the fade included.
    struct Heard {
        std::ptrdiff_t start, length;
        bool operator==(const Heard&) const = default;
    };
    const auto tones_in = [&](const std::vector<float>& samples) {
        std::vector<Heard> heard;
        std::ptrdiff_t last_sound = -1'000'000;
        for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(samples.size()); ++i) {
            if (samples[std::size_t(i)] == 0) continue;
            if (i - last_sound > 250) heard.push_back({i, 0}); // 5 ms of silence: a new tone
            heard.back().length = i - heard.back().start + 1;
            last_sound = i;
        }
        const std::ptrdiff_t first = heard.empty() ? 0 : heard.front().start;
        for (Heard& tone : heard) tone.start -= first;
        return heard;
    };
    // The same tones from the tone generator itself, switched at exactly their samples.
    std::vector<float> exact(std::size_t((end_us - tones.front().on_us) / SAMPLE_US));
    speaker::ToneGenerator generator(RATE);
    std::size_t done = 0;
    const auto until = [&](std::int64_t at_us) {
        const auto sample = std::size_t((at_us - tones.front().on_us) / SAMPLE_US + 1);
        generator.generate(exact.data() + done, sample - done);
        done = sample;
    };
    for (const Tone& tone : tones) {
        until(tone.on_us), generator.set(true, 440.0);
        until(tone.off_us), generator.set(false, 440.0);
    }
    generator.generate(exact.data() + done, exact.size() - done);
    const std::vector<Heard> expected = tones_in(exact);
    ASSERT_EQ(expected.size(), tones.size());

    for (const Rhythm& rhythm : rhythms) {
        speaker::Timeline timeline(RATE);
        std::vector<float> heard;
        std::size_t next_tone = 0;
        bool on = false;
        const std::int64_t period_us = std::int64_t(rhythm.buffer * rhythm.at_once) * SAMPLE_US;
        for (std::int64_t period = 1'000'000; period < end_us; period += period_us) {
            for (std::size_t i = 0; i < rhythm.at_once; ++i) {
                const bool late = rhythm.late_us && period > 1'000'000; // the first on time
                const std::int64_t now =
                    period + (late ? std::int64_t(random() % std::uint64_t(rhythm.late_us)) : 0);
                for (; next_tone < tones.size(); on ? ++next_tone : 0, on = !on) {
                    const Tone& tone = tones[next_tone];
                    if ((on ? tone.off_us : tone.on_us) > now) break;
                    timeline.switched(at(on ? tone.off_us : tone.on_us, !on));
                }
                std::vector<float> out(rhythm.buffer);
                timeline.render(out.data(), out.size(), now);
                heard.insert(heard.end(), out.begin(), out.end());
            }
        }
        const std::vector<Heard> got = tones_in(heard);
        EXPECT_EQ(got.size(), expected.size()) << rhythm.name;
        if (got.size() != expected.size()) continue;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].start, expected[i].start) << rhythm.name << ", tone " << i;
            EXPECT_EQ(got[i].length, expected[i].length) << rhythm.name << ", tone " << i;
        }
    }
}

// What a device played, as tones: each run of sound with no 5 ms of silence inside it.
struct Heard {
    std::size_t first, end; // the first sample that sounds, and the one after the last
};
std::vector<Heard> runs_in(const std::vector<float>& samples, int rate) {
    std::vector<Heard> runs;
    const std::size_t gap = std::size_t(rate) / 200;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] == 0) continue;
        if (runs.empty() || i - runs.back().end >= gap)
            runs.push_back({i, i + 1});
        else
            runs.back().end = i + 1;
    }
    return runs;
}

// The samples of one tone the speaker sounded for `samples` samples, from the tone generator as
// it was left by the tones before.
std::vector<float> tone_of(speaker::ToneGenerator& generator, std::size_t samples, int rate) {
    std::vector<float> out(samples + std::size_t(rate) / 50);
    generator.set(true, 440.0);
    generator.generate(out.data(), samples);
    generator.set(false, 440.0);
    generator.generate(out.data() + samples, out.size() - samples);
    const auto first = std::find_if(out.begin(), out.end(), [](float x) { return x != 0; });
    const auto last = std::find_if(out.rbegin(), out.rend(), [](float x) { return x != 0; });
    return {first, last.base()};
}

// What the game's thread tells the timeline, at a real moment.
struct Told {
    std::int64_t at_us;
    std::optional<speaker::Switch> change = {};
    std::optional<speaker::Level> level = {};
};

// A sound device's rhythm on a loaded machine: it asks for its buffers late, now and then stalls
// (its server starved of the processor) and then asks for every buffer it missed at once.
struct Rhythm {
    std::size_t buffer, at_once; // samples a buffer, buffers asked for at once
    std::int64_t most_late_us;   // a buffer asked for up to this late
    int stall_one_in;            // one period in so many stalls (0: never)
    std::int64_t most_stall_us;  // for up to this long
};

// What the device plays from 1 s to end_us, told what it is told when it is.
std::vector<float> played(const Rhythm& rhythm, const std::vector<Told>& told, std::int64_t end_us,
                          int rate, std::mt19937& random) {
    const auto upto = [&](std::int64_t most) {
        return most > 0 ? std::int64_t(random() % std::uint64_t(most + 1)) : 0;
    };
    speaker::Timeline timeline(rate);
    std::vector<float> heard;
    std::size_t next = 0;
    const auto ask = [&](std::int64_t now) {
        for (; next < told.size() && told[next].at_us <= now; ++next) {
            if (told[next].level) timeline.set_level(*told[next].level);
            if (told[next].change) timeline.switched(*told[next].change);
        }
        std::vector<float> out(rhythm.buffer);
        timeline.render(out.data(), out.size(), now);
        heard.insert(heard.end(), out.begin(), out.end());
    };
    const auto period_us = std::int64_t(double(rhythm.buffer * rhythm.at_once) * 1e6 / rate);
    for (std::int64_t period = 1'000'000; period < end_us; period += period_us) {
        if (rhythm.stall_one_in && random() % std::uint64_t(rhythm.stall_one_in) == 0) {
            const std::int64_t stall = upto(rhythm.most_stall_us);
            const std::int64_t missed = stall / period_us;
            for (std::int64_t i = 0; i < missed * std::int64_t(rhythm.at_once); ++i)
                ask(period + stall);
            period += missed * period_us;
        }
        for (std::size_t i = 0; i < rhythm.at_once; ++i) ask(period + upto(rhythm.most_late_us));
    }
    return heard;
}

// Every catch's tone is two ticks of the PC's timer long in the PC's time.
constexpr std::int64_t TONE_US = 109'851; // two ticks of 54,925.4 us

// A loaded machine, as the game's thread and the sound device meet it: the device's rhythm, and
// how late the game's thread comes to each tone. It tells the tone's on ahead of its moment (the
// PC runs ahead of the real clock to the end of each wait), or late; and its off once the real
// clock has reached the on (the pointer is read then), up to a while late.
struct Load {
    const char* name;
    Rhythm rhythm;
    std::int64_t most_told_late_us;
};
void PrintTo(const Load& load, std::ostream* out) {
    *out << load.name;
}

class LoadedMachine : public testing::TestWithParam<Load> {};

// Each tone is heard as the tone generator makes one that long (to the sample a switch's moment
// falls between): neither longer nor broken, however loaded the machine.
TEST_P(LoadedMachine, EveryToneLastsAsLongAsTheSpeakerWasOn) {
    constexpr int RATE = 48000;
    constexpr double SAMPLE_US = 1e6 / RATE;
    const Load& load = GetParam();
    std::mt19937 random(11);
    const auto upto = [&](std::int64_t most) {
        return most > 0 ? std::int64_t(random() % std::uint64_t(most + 1)) : 0;
    };
    std::vector<Told> told;
    std::int64_t on = 1'200'000;
    for (int i = 0; i < 80; ++i, on += 250'000 + upto(500'000)) {
        const std::int64_t on_told = on - 110'000 + upto(110'000 + load.most_told_late_us);
        told.push_back({on_told, at(on, true)});
        told.push_back(
            {std::max(on_told, on + upto(load.most_told_late_us)), at(on + TONE_US, false)});
    }
    std::stable_sort(told.begin(), told.end(),
                     [](const Told& a, const Told& b) { return a.at_us < b.at_us; });
    const std::vector<float> heard = played(load.rhythm, told, on + 500'000, RATE, random);

    const std::vector<Heard> runs = runs_in(heard, RATE);
    ASSERT_EQ(runs.size(), told.size() / 2) << load.name;
    speaker::ToneGenerator generator(RATE);
    const auto shortest = std::size_t(std::floor(double(TONE_US) / SAMPLE_US));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::vector<float> tone(heard.begin() + std::ptrdiff_t(runs[i].first),
                                      heard.begin() + std::ptrdiff_t(runs[i].end));
        bool matched = false;
        for (const std::size_t samples : {shortest, shortest + 1}) {
            speaker::ToneGenerator maybe = generator;
            if (tone_of(maybe, samples, RATE) != tone) continue;
            generator = maybe;
            matched = true;
            break;
        }
        EXPECT_TRUE(matched) << load.name << ": tone " << i << " sounds for "
                             << double(tone.size()) * 1000 / RATE << " ms";
        if (!matched) break; // the tones after it start from another generator's state
    }
}

INSTANTIATE_TEST_SUITE_P(
    SpeakerTimeline, LoadedMachine,
    testing::Values(
        Load{"steady 256, told on time", {256, 1, 0, 0, 0}, 0},
        Load{"256 late by up to 8 ms, told up to 30 ms late", {256, 1, 8000, 0, 0}, 30'000},
        Load{"256, stalls of up to 300 ms and a burst after", {256, 1, 3000, 40, 300'000}, 0},
        Load{"4 x 256 at once, stalls of up to 200 ms, told up to 90 ms late",
             {256, 4, 2000, 30, 200'000},
             90'000},
        Load{"1024, stalls of up to 1.5 s", {1024, 1, 10'000, 60, 1'500'000}, 20'000}),
    [](const testing::TestParamInfo<Load>& row) { return "case_" + std::to_string(row.index); });

// Each tone muted, or the game paused, a third of the way through it: muted, the tone goes on
// in the PC's time and is heard again at its own moment; paused (on a device that now and then
// stalls and asks for a burst of buffers), it stands still with the PC and is heard for the rest
// of its length once the game goes on.
TEST(SpeakerTimeline, AToneMutedOrPausedInItsMiddleKeepsItsLength) {
    constexpr int RATE = 48000;
    constexpr double SAMPLE_US = 1e6 / RATE;
    constexpr std::int64_t CUT_US = 36'000, PAUSE_US = 400'000;
    const auto fade = double(speaker::FADE_SECONDS * RATE);
    for (const bool pause : {false, true}) {
        std::mt19937 random(5);
        // The PC's moments are the real ones less the time the game stood still before.
        std::vector<Told> told;
        std::int64_t real = 1'200'000, stood = 0;
        const auto level = [&](bool on, std::int64_t pc, std::int64_t since, bool paused) {
            return speaker::Level{on, 1, {std::uint64_t(pc), std::uint64_t(since), 1, paused}};
        };
        for (int i = 0; i < 20; ++i, real += 400'000 + std::int64_t(random() % 300'000)) {
            const std::int64_t on = real - stood, cut = real + CUT_US;
            told.push_back({real - 100'000, at(on, true)});
            told.push_back({real - 100'000, at(on + TONE_US, false)});
            if (pause) {
                told.push_back({cut, {}, level(true, on + CUT_US, 0, true)});
                real += PAUSE_US, stood += PAUSE_US;
                told.push_back(
                    {cut + PAUSE_US, {}, level(true, on + CUT_US, cut + PAUSE_US, false)});
            } else {
                told.push_back({cut, {}, level(false, 0, 0, false)});
                told.push_back({cut + CUT_US, {}, level(true, 0, 0, false)});
            }
        }
        // (muting is the player's, at a real moment: the device plays a period behind it, with
        // no stalls here, so that the mute falls inside each tone)
        const Rhythm rhythm = pause ? Rhythm{256, 1, 2000, 30, 40'000} : Rhythm{256, 1, 2000, 0, 0};
        const std::vector<float> heard = played(rhythm, told, real + 500'000, RATE, random);
        const std::vector<Heard> runs = runs_in(heard, RATE);
        ASSERT_EQ(runs.size(), 40u) << (pause ? "paused" : "muted");
        speaker::ToneGenerator generator(RATE);
        const auto whole =
            double(tone_of(generator, std::size_t(double(TONE_US) / SAMPLE_US), RATE).size());
        for (std::size_t i = 0; i < runs.size(); i += 2) {
            const Heard& first = runs[i];
            const Heard& rest = runs[i + 1];
            if (pause) // the two parts' sounding samples add up to the tone's, each with its fades
                EXPECT_NEAR(double(first.end - first.first + rest.end - rest.first), whole + fade,
                            3)
                    << "tone " << i / 2;
            else // from the first part's start to the rest's end, as long as a whole tone (to a
                 // sample for where a switch falls, and one for where the fade's last sample
                 // falls on the wave)
                EXPECT_NEAR(double(rest.end - first.first), whole, 2) << "tone " << i / 2;
        }
    }
}

} // namespace

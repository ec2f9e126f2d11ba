#pragma once
// A video as FFmpeg's own programs (ffmpeg, ffprobe) decode it, for tests that hold a video to
// what was played: its sound's tones, its pictures.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fixture {

inline constexpr int SAMPLE_RATE = 48000;
inline constexpr int WIDTH = 960, HEIGHT = 720;
// How far a decoded picture's colour values lie from the screen's on average, by the codec's
// loss: x264's is about 2.5, OpenH264's (the Windows build's) about 3.2. Two screens of the
// game lie some 80 apart.
inline constexpr double CODEC_LOSS = 6;

// Whatever command prints on its standard output, as bytes.
std::string output_of(const std::string& command);
// A path in a shell command.
std::string quoted(const std::filesystem::path& path);

// The sound, mono at SAMPLE_RATE.
std::vector<float> sound_of(const std::filesystem::path& file);
// How many pictures it has, every one decoded.
int pictures_in(const std::filesystem::path& file);

struct Tone {
    double start_s, length_s, hertz;
};
// The tones in the sound: runs of samples loud enough to be the speaker's (its level is 0.18),
// the moments of its wave's crossings through zero giving its pitch.
std::vector<Tone> tones_in(const std::vector<float>& sound);

// Red, green and blue of each pixel of the video's last picture.
std::vector<std::uint8_t> last_picture(const std::filesystem::path& file);
// Of an image file (a PNG), read by FFmpeg as the video's pictures are.
std::vector<std::uint8_t> picture_in(const std::filesystem::path& file);
double mean_difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

} // namespace fixture

/*
 * Runs ffmpeg and ffprobe through the shell and turns their output into samples, pixels and
 * counts. All of it passes through output_of, which drops the command's exit status, so a failed
 * decode appears as empty or short data and not as an exception. The sizes and rates asked for on
 * the command lines have to match the constants in the header, because the raw output carries no
 * description of itself.
 */
#include "support/decoded_video.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fixture {

std::string output_of(const std::string& command) {
    // Closing through pclose also waits for the command to end; unique_ptr skips it when popen
    // gave null.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string bytes;
    if (!pipe) return bytes;
    char buffer[1 << 16];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        bytes.append(buffer, read);
    return bytes;
}

std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

std::vector<Tone> tones_in(const std::vector<float>& sound) {
    constexpr float LOUD = 0.05f;
    // At 48000 samples a second this is 48 samples, or one millisecond.
    constexpr std::size_t LONGEST_QUIET_IN_A_TONE = SAMPLE_RATE / 1000; // half a period and more
    std::vector<Tone> tones;
    std::size_t i = 0;
    while (i < sound.size()) {
        if (std::fabs(sound[i]) < LOUD) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        std::size_t last_loud = i, crossings = 0;
        bool positive = sound[i] > 0;
        // Quiet samples are passed over until more than 48 separate i from the last loud one. The
        // outer loop then goes on from i, so no sample is taken into two tones.
        for (; i < sound.size() && i - last_loud <= LONGEST_QUIET_IN_A_TONE; ++i) {
            if (std::fabs(sound[i]) < LOUD) continue;
            last_loud = i;
            if ((sound[i] > 0) != positive) positive = !positive, ++crossings;
        }
        // Measured to the last loud sample, so the quiet that ended the run adds nothing to the
        // length.
        const double length_s = double(last_loud + 1 - start) / SAMPLE_RATE;
        // A wave crosses zero twice a period: 100 crossings in 0.05 s make 50 periods, or 1000
        // hertz.
        tones.push_back(
            {double(start) / SAMPLE_RATE, length_s, double(crossings) / 2.0 / length_s});
    }
    return tones;
}

std::vector<std::uint8_t> last_picture(const std::filesystem::path& file) {
    // Decoding starts half a second before the end, so several pictures may come out; the last 960
    // * 720 * 3 = 2073600 bytes are the final one.
    const std::string rgb = output_of("ffmpeg -v error -sseof -0.5 -i " + quoted(file) +
                                      " -f rawvideo -pix_fmt rgb24 -");
    const std::size_t size = std::size_t(WIDTH) * HEIGHT * 3;
    if (rgb.size() < size) return {};
    return {rgb.end() - std::ptrdiff_t(size), rgb.end()};
}

double mean_difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    // 255 is the largest mean there can be, so a missing picture counts as wholly different.
    if (a.size() != b.size() || a.empty()) return 255;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
    return sum / double(a.size());
}

std::vector<float> sound_of(const std::filesystem::path& file) {
    const std::string samples =
        output_of("ffmpeg -v error -i " + quoted(file) + " -f f32le -ac 1 -ar 48000 -");
    // The division drops an incomplete sample at the end, and the copy below takes just the bytes
    // of whole ones.
    std::vector<float> sound(samples.size() / sizeof(float));
    std::copy(samples.begin(), samples.begin() + std::ptrdiff_t(sound.size() * sizeof(float)),
              reinterpret_cast<char*>(sound.data()));
    return sound;
}

int pictures_in(const std::filesystem::path& file) {
    // With no output atoi gives 0, so an undecodable file has no pictures.
    return std::atoi(output_of("ffprobe -v error -count_frames -select_streams v:0 "
                               "-show_entries stream=nb_read_frames -of csv=p=0 " +
                               quoted(file))
                         .c_str());
}

std::vector<std::uint8_t> picture_in(const std::filesystem::path& file) {
    const std::string rgb =
        output_of("ffmpeg -v error -i " + quoted(file) + " -f rawvideo -pix_fmt rgb24 -");
    return {rgb.begin(), rgb.end()};
}

} // namespace fixture

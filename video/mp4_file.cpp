#include "video/mp4_file.hpp"

#include "capture/file.hpp"
#include "capture/nearest.hpp"
#include "platform/platform.hpp"
#include "video/ffmpeg.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <random>
#include <vector>

namespace video {
namespace {

const Ffmpeg* ff = nullptr; // FFmpeg's functions, once a file has loaded them

// A keyframe every few seconds, so that a player seeking in a long game finds one near.
constexpr int FRAMES_BETWEEN_KEYFRAMES = 5 * FRAMES_PER_SECOND;
// Mono speech-grade AAC: a square wave at one pitch needs no more.
constexpr std::int64_t SOUND_BITS_PER_SECOND = 48'000;

// What FFmpeg said, in the system's words when it passed on the system's fault.
std::string words_of(int error) {
    if (error < 0 && error > -4096) return capture::cause(-error); // AVERROR(errno)
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ff->av_strerror(error, text, sizeof text);
    return text;
}

// The H.264 encoders in the order taken: x264 where the build has it, else OpenH264, else any.
const AVCodec* h264_encoder() {
    for (const char* name : {"libx264", "libopenh264"})
        if (const AVCodec* codec = ff->avcodec_find_encoder_by_name(name)) return codec;
    return ff->avcodec_find_encoder(AV_CODEC_ID_H264);
}

// A name for the file being written beside path, free when taken: ".NAME.XXXXXX".
std::filesystem::path temporary_beside(const std::filesystem::path& path, int& error) {
    std::random_device seed;
    std::mt19937 random(seed());
    const char* letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix(6, ' ');
        for (char& c : suffix) c = letters[random() % 36];
        std::filesystem::path temporary =
            path.parent_path() / ("." + path.filename().string() + "." + suffix);
        platform::forget_fault();
        if (std::FILE* file = platform::open_new_file(temporary)) {
            std::fclose(file);
            return temporary;
        }
        error = platform::last_fault();
        if (!platform::is_name_taken(error)) return {};
    }
    return {};
}

} // namespace

struct Mp4File::Parts {
    std::filesystem::path path, temporary;
    std::string why;
    AVFormatContext* format = nullptr;
    AVCodecContext* picture_codec = nullptr;
    AVCodecContext* sound_codec = nullptr;
    AVStream* picture_stream = nullptr;
    AVStream* sound_stream = nullptr;
    SwsContext* to_yuv = nullptr;
    AVFrame* picture = nullptr; // the last picture, in the encoder's colours
    AVFrame* sound = nullptr;   // one frame of the sound encoder's samples
    AVPacket* packet = nullptr;
    std::int64_t pictures = 0, samples = 0;
    std::vector<BYTE> indices;                // a picture in the screen's colour indices
    std::array<std::uint32_t, 256> palette{}; // and its colours
    std::vector<float> waiting;               // samples short of a whole frame of the sound encoder
    bool header_written = false, closed = false;
    int threads = 0;

    bool fail(const std::string& what) {
        if (why.empty()) why = what.empty() ? capture::cause(EIO) : what;
        return false;
    }
    bool check(int result) { return result >= 0 || fail(words_of(result)); }

    bool open_picture_codec() {
        const AVCodec* codec = h264_encoder();
        if (!codec) return fail("this build has no H.264 encoder");
        picture_codec = ff->avcodec_alloc_context3(codec);
        AVCodecContext& c = *picture_codec;
        c.width = WIDTH;
        c.height = HEIGHT;
        c.pix_fmt = AV_PIX_FMT_YUV420P; // the one every player decodes
        c.time_base = {1, FRAMES_PER_SECOND};
        c.framerate = {FRAMES_PER_SECOND, 1};
        c.gop_size = FRAMES_BETWEEN_KEYFRAMES;
        c.thread_count = threads;
        c.max_b_frames = 2;
        // The colours as they were converted, said in the file so that every player shows
        // them alike.
        c.color_range = AVCOL_RANGE_MPEG;
        c.colorspace = AVCOL_SPC_SMPTE170M;
        c.color_primaries = AVCOL_PRI_SMPTE170M;
        c.color_trc = AVCOL_TRC_SMPTE170M;
        if (format->oformat->flags & AVFMT_GLOBALHEADER) c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        if (std::string(codec->name) == "libx264") {
            // Flat colours in blocks, still for most of a frame: fast and small at once.
            ff->av_dict_set(&options, "preset", "veryfast", 0);
            ff->av_dict_set(&options, "tune", "animation", 0);
            ff->av_dict_set(&options, "crf", "26", 0);
            ff->av_dict_set(&options, "profile", "high", 0);
        } else if (std::string(codec->name) == "libopenh264") {
            c.bit_rate = 200'000;
            ff->av_dict_set(&options, "rc_mode", "bitrate", 0);
            ff->av_dict_set(&options, "allow_skip_frames", "0", 0);
            c.max_b_frames = 0;
        }
        const int opened = ff->avcodec_open2(picture_codec, codec, &options);
        ff->av_dict_free(&options);
        if (!check(opened)) return false;
        picture_stream = ff->avformat_new_stream(format, nullptr);
        picture_stream->time_base = c.time_base;
        picture_stream->avg_frame_rate = c.framerate;
        if (!check(ff->avcodec_parameters_from_context(picture_stream->codecpar, picture_codec)))
            return false;
        picture = ff->av_frame_alloc();
        picture->format = c.pix_fmt;
        picture->width = c.width;
        picture->height = c.height;
        if (!check(ff->av_frame_get_buffer(picture, 0))) return false;
        to_yuv = ff->sws_getContext(WIDTH, HEIGHT, AV_PIX_FMT_PAL8, WIDTH, HEIGHT, c.pix_fmt,
                                    SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
        return to_yuv || fail("the pictures' colours cannot be converted");
    }

    bool open_sound_codec() {
        const AVCodec* codec = ff->avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec) return fail("this build has no AAC encoder");
        sound_codec = ff->avcodec_alloc_context3(codec);
        AVCodecContext& c = *sound_codec;
        c.sample_fmt = AV_SAMPLE_FMT_FLTP;
        c.sample_rate = SAMPLE_RATE;
        c.ch_layout = AV_CHANNEL_LAYOUT_MONO;
        c.bit_rate = SOUND_BITS_PER_SECOND;
        c.time_base = {1, SAMPLE_RATE};
        if (format->oformat->flags & AVFMT_GLOBALHEADER) c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (!check(ff->avcodec_open2(sound_codec, codec, nullptr))) return false;
        sound_stream = ff->avformat_new_stream(format, nullptr);
        sound_stream->time_base = c.time_base;
        if (!check(ff->avcodec_parameters_from_context(sound_stream->codecpar, sound_codec)))
            return false;
        sound = ff->av_frame_alloc();
        sound->format = c.sample_fmt;
        sound->sample_rate = c.sample_rate;
        sound->nb_samples = c.frame_size;
        if (!check(ff->av_channel_layout_copy(&sound->ch_layout, &c.ch_layout))) return false;
        return check(ff->av_frame_get_buffer(sound, 0));
    }

    bool open() {
        int error = 0;
        temporary = temporary_beside(path, error);
        if (temporary.empty()) return fail(capture::cause(error));
        if (!check(ff->avformat_alloc_output_context2(&format, nullptr, "mp4", nullptr)))
            return false;
        if (!open_picture_codec() || !open_sound_codec()) return false;
        if (!check(ff->avio_open(&format->pb, temporary.string().c_str(), AVIO_FLAG_WRITE)))
            return false;
        format->url = ff->av_strdup(temporary.string().c_str()); // read again to move the index
        AVDictionary* options = nullptr;
        // The index at the front, so that a video starts playing before it has all arrived.
        ff->av_dict_set(&options, "movflags", "+faststart", 0);
        const int written = ff->avformat_write_header(format, &options);
        ff->av_dict_free(&options);
        header_written = written >= 0;
        return check(written);
    }

    // Hands frame (null: the end) to the codec, and what comes out of it to the file.
    bool encode(AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
        if (!why.empty()) return false;
        if (!check(ff->avcodec_send_frame(codec, frame))) return false;
        for (;;) {
            const int received = ff->avcodec_receive_packet(codec, packet);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
            if (!check(received)) return false;
            ff->av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (!check(ff->av_interleaved_write_frame(format, packet))) return false;
            if (format->pb->error) return check(format->pb->error);
        }
    }

    bool encode_picture() {
        picture->pts = pictures++;
        return encode(picture_codec, picture_stream, picture);
    }

    // A frame of the sound encoder's samples: count is its frame size but for the last.
    bool encode_sound_frame(const float* from, std::size_t count) {
        if (!check(ff->av_frame_make_writable(sound))) return false;
        sound->nb_samples = int(count);
        std::copy(from, from + count, reinterpret_cast<float*>(sound->data[0]));
        sound->pts = samples;
        samples += std::int64_t(count);
        return encode(sound_codec, sound_stream, sound);
    }

    void release() {
        if (!ff) return; // nothing was made
        if (format && format->pb) ff->avio_closep(&format->pb);
        ff->avformat_free_context(format);
        ff->avcodec_free_context(&picture_codec);
        ff->avcodec_free_context(&sound_codec);
        ff->sws_freeContext(to_yuv);
        ff->av_frame_free(&picture);
        ff->av_frame_free(&sound);
        ff->av_packet_free(&packet);
        format = nullptr, to_yuv = nullptr;
    }
};

Mp4File::Mp4File(const std::string& path, int threads) : parts_(std::make_unique<Parts>()) {
    parts_->path = path;
    parts_->threads = threads;
    std::string why;
    ff = ffmpeg(why);
    if (!ff) {
        parts_->fail(why);
        return;
    }
    ff->av_log_set_level(AV_LOG_QUIET); // a failure is said once, in why()
    parts_->packet = ff->av_packet_alloc();
    parts_->open();
}

Mp4File::~Mp4File() {
    parts_->release();
    if (!parts_->closed && !parts_->temporary.empty()) capture::discard(parts_->temporary.string());
}

bool Mp4File::ok() const {
    return parts_->why.empty();
}

const std::string& Mp4File::why() const {
    return parts_->why;
}

bool Mp4File::add_picture(const capture::Frame& frame) {
    Parts& p = *parts_;
    if (!ok()) return false;
    if (!p.check(ff->av_frame_make_writable(p.picture))) return false;
    // The screen by the capture's rule, in its colour indices, and its colours as 0xAARRGGBB.
    capture::screen_indices(frame, WIDTH, HEIGHT, p.indices);
    for (std::size_t i = 0; i < frame.colours.size(); ++i) {
        const pc::Colour& c = frame.colours[i];
        p.palette[i] = 0xFF000000u | std::uint32_t(capture::eight_bits(c.red)) << 16 |
                       std::uint32_t(capture::eight_bits(c.green)) << 8 |
                       capture::eight_bits(c.blue);
    }
    const std::uint8_t* planes[2] = {p.indices.data(),
                                     reinterpret_cast<const std::uint8_t*>(p.palette.data())};
    const int strides[2] = {WIDTH, 0};
    ff->sws_scale(p.to_yuv, planes, strides, 0, HEIGHT, p.picture->data, p.picture->linesize);
    return p.encode_picture();
}

bool Mp4File::repeat_picture() {
    return ok() && parts_->encode_picture();
}

bool Mp4File::add_sound(const float* samples, std::size_t count) {
    Parts& p = *parts_;
    if (!ok()) return false;
    const std::size_t frame = std::size_t(p.sound_codec->frame_size);
    if (!p.waiting.empty()) {
        const std::size_t taken = std::min(count, frame - p.waiting.size());
        p.waiting.insert(p.waiting.end(), samples, samples + taken);
        samples += taken, count -= taken;
        if (p.waiting.size() < frame) return true;
        if (!p.encode_sound_frame(p.waiting.data(), frame)) return false;
        p.waiting.clear();
    }
    for (; count >= frame; samples += frame, count -= frame)
        if (!p.encode_sound_frame(samples, frame)) return false;
    p.waiting.assign(samples, samples + count);
    return true;
}

bool Mp4File::close() {
    Parts& p = *parts_;
    if (!ok()) return false;
    if (!p.waiting.empty() && !p.encode_sound_frame(p.waiting.data(), p.waiting.size()))
        return false; // the last frame of sound, shorter than the others
    if (!p.encode(p.picture_codec, p.picture_stream, nullptr) ||
        !p.encode(p.sound_codec, p.sound_stream, nullptr))
        return false;
    if (!p.check(ff->av_write_trailer(p.format))) return false;
    if (p.format->pb->error && !p.check(p.format->pb->error)) return false;
    if (!p.check(ff->avio_closep(&p.format->pb))) return false;
    std::error_code renamed;
    std::filesystem::rename(p.temporary, p.path, renamed);
    if (renamed) return p.fail(capture::cause(renamed.value()));
    p.closed = true;
    return true;
}

std::string Mp4File::picture_encoder() {
    std::string why;
    ff = ffmpeg(why);
    const AVCodec* codec = ff ? h264_encoder() : nullptr;
    return codec ? codec->name : "";
}

} // namespace video

#pragma once
// FFmpeg's libraries, loaded the first time a video is made rather than with the program: a
// program that makes no video starts without them (they are a hundred libraries on Debian, more
// than the rest of the program's together), and one whose system lacks them plays all the same.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace video {

// The functions the videos call, each by its own name and type.
#define VIDEO_FFMPEG_FUNCTIONS(F)                                                                  \
    F(avutil, av_channel_layout_copy)                                                              \
    F(avutil, av_dict_free)                                                                        \
    F(avutil, av_dict_set)                                                                         \
    F(avutil, av_frame_alloc)                                                                      \
    F(avutil, av_frame_free)                                                                       \
    F(avutil, av_frame_get_buffer)                                                                 \
    F(avutil, av_frame_make_writable)                                                              \
    F(avutil, av_log_set_level)                                                                    \
    F(avutil, av_strdup)                                                                           \
    F(avutil, av_strerror)                                                                         \
    F(avcodec, av_packet_alloc)                                                                    \
    F(avcodec, av_packet_free)                                                                     \
    F(avcodec, av_packet_rescale_ts)                                                               \
    F(avcodec, avcodec_alloc_context3)                                                             \
    F(avcodec, avcodec_find_encoder)                                                               \
    F(avcodec, avcodec_find_encoder_by_name)                                                       \
    F(avcodec, avcodec_free_context)                                                               \
    F(avcodec, avcodec_open2)                                                                      \
    F(avcodec, avcodec_parameters_from_context)                                                    \
    F(avcodec, avcodec_receive_packet)                                                             \
    F(avcodec, avcodec_send_frame)                                                                 \
    F(avformat, av_interleaved_write_frame)                                                        \
    F(avformat, av_write_trailer)                                                                  \
    F(avformat, avformat_alloc_output_context2)                                                    \
    F(avformat, avformat_free_context)                                                             \
    F(avformat, avformat_new_stream)                                                               \
    F(avformat, avformat_write_header)                                                             \
    F(avformat, avio_closep)                                                                       \
    F(avformat, avio_open)                                                                         \
    F(swscale, sws_freeContext)                                                                    \
    F(swscale, sws_getContext)                                                                     \
    F(swscale, sws_scale)

struct Ffmpeg {
#define VIDEO_FFMPEG_MEMBER(library, name) decltype(&::name) name = nullptr;
    VIDEO_FFMPEG_FUNCTIONS(VIDEO_FFMPEG_MEMBER)
#undef VIDEO_FFMPEG_MEMBER
};

// The libraries, loaded once; null when they cannot be, why saying which is missing.
const Ffmpeg* ffmpeg(std::string& why);

} // namespace video

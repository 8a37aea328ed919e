/*
 * Decodes an MP4 or WebM held in memory on one worker thread, into a bounded queue of RGBA
 * pictures and a stereo float audio stream. Start or StartMemory launches Run, which opens the
 * container through Source, then reads packets and decodes until the end, a failure or a stop. The
 * caller polls TakeDue with its clock and may hand buffers back through Recycle. Status, queue,
 * spare buffers and stream pointer are shared under m_mutex; a full queue or stream holds the
 * worker back. FFmpeg is reached through function pointers filled on first use.
 */
#include "engine/video/VideoDecoder.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace engine {

namespace {

// Debian's FFmpeg brings some 130 libraries with it; linked into the game they cost every
// launch about 40 ms before main. They are opened on the first video instead.
#define STRUMLINE_FFMPEG_FUNCTIONS(X) \
    X(av_channel_layout_copy)         \
    X(av_channel_layout_default)      \
    X(av_channel_layout_uninit)       \
    X(av_dict_free)                   \
    X(av_dict_set)                    \
    X(av_find_best_stream)            \
    X(av_frame_alloc)                 \
    X(av_frame_free)                  \
    X(av_frame_unref)                 \
    X(av_free)                        \
    X(av_freep)                       \
    X(av_log_set_level)               \
    X(av_malloc)                      \
    X(av_packet_alloc)                \
    X(av_packet_free)                 \
    X(av_packet_unref)                \
    X(av_read_frame)                  \
    X(av_strerror)                    \
    X(avcodec_alloc_context3)         \
    X(avcodec_find_decoder)           \
    X(avcodec_free_context)           \
    X(avcodec_get_name)               \
    X(avcodec_open2)                  \
    X(avcodec_parameters_to_context)  \
    X(avcodec_receive_frame)          \
    X(avcodec_send_packet)            \
    X(avformat_alloc_context)         \
    X(avformat_close_input)           \
    X(avformat_find_stream_info)      \
    X(avformat_free_context)          \
    X(avformat_open_input)            \
    X(avio_alloc_context)             \
    X(avio_context_free)              \
    X(swr_alloc_set_opts2)            \
    X(swr_convert)                    \
    X(swr_free)                       \
    X(swr_get_out_samples)            \
    X(swr_init)                       \
    X(sws_freeContext)                \
    X(sws_getCachedContext)           \
    X(sws_scale)

struct FFmpegApi {
// A member named after its function; the name cannot be parenthesised.
#define STRUMLINE_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;  // NOLINT(bugprone-macro-parentheses)
    // decltype takes each pointer's type from FFmpeg's own header, so calls through the table are
    // checked like direct calls. A function must be in the list above before Av() can reach it.
    STRUMLINE_FFMPEG_FUNCTIONS(STRUMLINE_FFMPEG_POINTER)
#undef STRUMLINE_FFMPEG_POINTER
};

// The major version comes from the headers compiled against, so a library with another binary
// interface is not opened by mistake.
#define STRUMLINE_SONAME(lib, major) "lib" #lib ".so." AV_STRINGIFY(major)

// The libraries belong to the process, not to a world: opened once, never closed.
struct FFmpegLibraries {
    FFmpegApi api;
    std::string error;
    bool loaded = false;
};

const FFmpegLibraries& LoadFFmpeg() {
    static FFmpegLibraries libs;
    static std::once_flag once;
    // The outcome is kept for the life of the process, failure included: later calls return the
    // same error without trying again.
    std::call_once(once, [] {
        const char* sonames[] = {
            STRUMLINE_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR), STRUMLINE_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR),
            STRUMLINE_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR), STRUMLINE_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR),
            STRUMLINE_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR)};
        std::vector<void*> handles;
        for (const char* soname : sonames) {
            void* handle = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
            if (!handle) {
                const char* why = dlerror();
                libs.error = std::string("video decoding unavailable: ") + (why ? why : soname);
                return;
            }
            handles.push_back(handle);
        }
        // The list does not say which library holds a function, so each handle is asked in turn.
        auto find = [&handles](const char* name) -> void* {
            for (void* handle : handles)
                if (void* symbol = dlsym(handle, name)) return symbol;
            return nullptr;
        };
        // The search goes on after a missing function, so the error names the last one not found.
        bool complete = true;
#define STRUMLINE_FFMPEG_FIND(name)                                         \
    libs.api.name = reinterpret_cast<decltype(libs.api.name)>(find(#name)); \
    if (!libs.api.name) {                                                   \
        libs.error = "video decoding unavailable: no " #name " in FFmpeg";  \
        complete = false;                                                   \
    }
        STRUMLINE_FFMPEG_FUNCTIONS(STRUMLINE_FFMPEG_FIND)
#undef STRUMLINE_FFMPEG_FIND
        libs.loaded = complete;
    });
    return libs;
}

// Only after LoadFFmpeg has succeeded.
const FFmpegApi& Av() { return LoadFFmpeg().api; }

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    Av().av_strerror(code, text, sizeof text);
    return text;
}

bool KnownContainer(const AVInputFormat* format) {
    if (!format || !format->name) return false;
    // FFmpeg gives a demuxer a comma-separated list of names, such as "matroska,webm", so this
    // looks for a part of the name instead of comparing the whole.
    const std::string name = format->name;
    return name.find("mp4") != std::string::npos || name.find("webm") != std::string::npos;
}

bool KnownVideoCodec(AVCodecID id) { return id == AV_CODEC_ID_H264 || id == AV_CODEC_ID_VP9; }

// These deleters call through Av(), which is sound because the objects they own can only have been
// made after the library was loaded. FFmpeg's free functions mostly take the address of a pointer
// and clear it; here that is the local parameter.
struct FormatCloser {
    void operator()(AVFormatContext* f) const { Av().avformat_close_input(&f); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { Av().avcodec_free_context(&c); }
};
struct IoCloser {
    void operator()(AVIOContext* io) const {
        if (!io) return;
        // The buffer is taken from the context because FFmpeg may have replaced the one first
        // supplied. It has to go first, since freeing the context does not free it.
        Av().av_freep(&io->buffer);
        Av().avio_context_free(&io);
    }
};
struct PacketFree {
    void operator()(AVPacket* p) const { Av().av_packet_free(&p); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { Av().av_frame_free(&f); }
};
struct SwsFree {
    void operator()(SwsContext* s) const { Av().sws_freeContext(s); }
};
struct SwrFree {
    void operator()(SwrContext* s) const { Av().swr_free(&s); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;

// Bytes in memory read through FFmpeg's I/O callbacks.
struct MemoryReader {
    std::vector<uint8_t> bytes;
    int64_t at = 0;

    static int Read(void* opaque, uint8_t* buf, int size) {
        auto* m = static_cast<MemoryReader*>(opaque);
        const int64_t left = static_cast<int64_t>(m->bytes.size()) - m->at;
        // The end is reported as AVERROR_EOF, not as 0 bytes, as FFmpeg expects of a read
        // callback.
        if (left <= 0) return AVERROR_EOF;
        const int n = static_cast<int>(std::min<int64_t>(left, size));
        std::memcpy(buf, m->bytes.data() + m->at, static_cast<size_t>(n));
        m->at += n;
        return n;
    }
    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        auto* m = static_cast<MemoryReader*>(opaque);
        const auto size = static_cast<int64_t>(m->bytes.size());
        // A query for the total size, which must not move the position.
        if (whence == AVSEEK_SIZE) return size;
        int64_t to = offset;
        // AVSEEK_FORCE is only a hint bit and is masked off to leave the plain origin.
        switch (whence & ~AVSEEK_FORCE) {
            case SEEK_SET: break;
            case SEEK_CUR: to = m->at + offset; break;
            case SEEK_END: to = size + offset; break;
            default: return -1;
        }
        // Seeking exactly to the end is allowed, and the next Read reports the end. A refused seek
        // leaves the position unchanged.
        if (to < 0 || to > size) return -1;
        m->at = to;
        return to;
    }
};

// An opened container with its video stream found and its decoder open.
struct Opened {
    // Declared before the decoder and so destroyed after it. It reads through the Source's I/O
    // context, so an Opened has to be destroyed before its Source.
    FormatPtr format;
    int videoIndex = -1;
    int audioIndex = -1;
    CodecPtr video;
    VideoProbe probe;
};

}  // namespace

// What the container reads from. io is declared after memory and so is destroyed first, while the
// bytes it points at still exist. The object must stay at one address once opened, because FFmpeg
// holds pointers to it and to its reader.
struct VideoDecoder::Source {
    std::unique_ptr<MemoryReader> memory;
    std::unique_ptr<AVIOContext, IoCloser> io;
    const std::atomic<bool>* stop = nullptr;

    // FFmpeg polls this during long operations and gives up on a nonzero result. With no stop
    // flag, as in ProbeMemory, it does not interrupt.
    static int Interrupt(void* opaque) {
        const auto* s = static_cast<const Source*>(opaque);
        return s->stop && s->stop->load() ? 1 : 0;
    }

    // Opens the container, finds the streams and opens the video decoder. Nothing (and
    // probe.error) when any of it fails.
    std::optional<Opened> Open(std::string* error) {
        if (const FFmpegLibraries& libs = LoadFFmpeg(); !libs.loaded) {
            *error = libs.error;
            return std::nullopt;
        }
        // A damaged creative's complaints are ours to report, once, not FFmpeg's on stderr.
        Av().av_log_set_level(AV_LOG_FATAL);
        AVFormatContext* raw = Av().avformat_alloc_context();
        if (!raw) {
            *error = "out of memory";
            return std::nullopt;
        }
        raw->interrupt_callback = {&Source::Interrupt, this};
        {
            constexpr int kIoBuffer = 32 * 1024;
            auto* buffer = static_cast<uint8_t*>(Av().av_malloc(kIoBuffer));
            io.reset(buffer ? Av().avio_alloc_context(buffer, kIoBuffer, 0, memory.get(), &MemoryReader::Read, nullptr,
                                                      &MemoryReader::Seek)
                            : nullptr);
            if (!io) {
                // Without an I/O context the buffer still belongs to this function; av_free
                // accepts null when it was the allocation that failed.
                Av().av_free(buffer);
                Av().avformat_free_context(raw);
                *error = "out of memory";
                return std::nullopt;
            }
            raw->pb = io.get();
            // Tells FFmpeg that the I/O context is the caller's, so closing the container leaves
            // it for IoCloser.
            raw->flags |= AVFMT_FLAG_CUSTOM_IO;
        }
        // Bytes in memory only: nothing in a creative may make FFmpeg open a file or an address.
        AVDictionary* opts = nullptr;
        Av().av_dict_set(&opts, "protocol_whitelist", "", 0);
        int rc = Av().avformat_open_input(&raw, nullptr, nullptr, &opts);
        Av().av_dict_free(&opts);
        // On failure avformat_open_input has already freed the context, which is why raw gets an
        // owner only after this check.
        if (rc < 0) {
            *error = "cannot open the container: " + AvError(rc);
            return std::nullopt;
        }
        Opened o;
        o.format.reset(raw);
        o.probe.container = raw->iformat && raw->iformat->name ? raw->iformat->name : "";
        if (!KnownContainer(raw->iformat)) {
            *error = "not an MP4 or WebM container (" + o.probe.container + ")";
            return std::nullopt;
        }
        if ((rc = Av().avformat_find_stream_info(raw, nullptr)) < 0) {
            *error = "cannot read the streams: " + AvError(rc);
            return std::nullopt;
        }
        const AVCodec* codec = nullptr;
        o.videoIndex = Av().av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (o.videoIndex < 0 || !codec) {
            *error = "no video stream the decoder knows";
            return std::nullopt;
        }
        // Codec and picture size are checked from the stream's parameters before a decoder is
        // created, so a refused file costs no decoder memory.
        const AVCodecParameters* par = raw->streams[o.videoIndex]->codecpar;
        o.probe.videoCodec = Av().avcodec_get_name(par->codec_id);
        if (!KnownVideoCodec(par->codec_id)) {
            *error = "video codec " + o.probe.videoCodec + " is not H.264 or VP9";
            return std::nullopt;
        }
        if (par->width <= 0 || par->height <= 0 || par->width > kMaxCodedSide || par->height > kMaxCodedSide) {
            *error = "picture size " + std::to_string(par->width) + "x" + std::to_string(par->height) + " refused";
            return std::nullopt;
        }
        o.probe.width = par->width;
        o.probe.height = par->height;
        // FFmpeg counts this duration in microseconds: 12500000 becomes 12.5 s. An unknown
        // duration passes the limit here, and Run checks the picture times against the same limit.
        if (raw->duration > 0) o.probe.durationSec = static_cast<double>(raw->duration) / AV_TIME_BASE;
        if (o.probe.durationSec > kMaxDurationSec) {
            *error = "longer than " + std::to_string(static_cast<int>(kMaxDurationSec)) + " s";
            return std::nullopt;
        }
        o.video.reset(Av().avcodec_alloc_context3(codec));
        if (!o.video || Av().avcodec_parameters_to_context(o.video.get(), par) < 0) {
            *error = "cannot set up the video decoder";
            return std::nullopt;
        }
        o.video->thread_count = 2;
        if ((rc = Av().avcodec_open2(o.video.get(), codec, nullptr)) < 0) {
            *error = "cannot open the video decoder: " + AvError(rc);
            return std::nullopt;
        }
        const AVCodec* audioCodec = nullptr;
        // Naming the video stream as related makes FFmpeg prefer sound from the same programme.
        // Missing or undecodable sound is not an error; the index is set to -1 and the pictures
        // play alone.
        o.audioIndex = Av().av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, o.videoIndex, &audioCodec, 0);
        if (o.audioIndex >= 0 && audioCodec) {
            o.probe.hasAudio = true;
            o.probe.audioCodec = Av().avcodec_get_name(raw->streams[o.audioIndex]->codecpar->codec_id);
        } else {
            o.audioIndex = -1;
        }
        o.probe.playable = true;
        return o;
    }
};

VideoProbe VideoDecoder::ProbeMemory(std::span<const uint8_t> bytes) {
    // Declared before the opened container, so it outlives it on every return.
    Source s;
    s.memory = std::make_unique<MemoryReader>();
    s.memory->bytes.assign(bytes.begin(), bytes.end());
    std::string error;
    auto opened = s.Open(&error);
    if (!opened) {
        VideoProbe p;
        p.error = error;
        return p;
    }
    return opened->probe;
}

VideoDecoder::~VideoDecoder() { Stop(); }

void VideoDecoder::Start(Loader load, Options options) {
    // A decoder whose worker has not been joined ignores a second start; assigning over a joinable
    // std::thread would end the process.
    if (m_worker.joinable()) return;
    // With a limit of 0, PushFrame could never find room. The limit is set before the thread
    // exists, so the worker sees it without a lock.
    m_maxFrames = std::max<size_t>(1, options.maxQueuedFrames);
    m_worker = std::thread([this, load = std::move(load), options]() mutable {
        // The loader runs on the worker, so slow reading does not hold up the caller. This text is
        // the error reported if the loader gives none of its own.
        std::string why = "cannot read the file";
        std::optional<std::vector<uint8_t>> bytes = load ? load(&why) : std::nullopt;
        if (!bytes) {
            Fail(why);
            return;
        }
        auto source = std::make_unique<Source>();
        source->memory = std::make_unique<MemoryReader>();
        source->memory->bytes = std::move(*bytes);
        source->stop = &m_stop;
        Run(std::move(source), options);
    });
}

void VideoDecoder::StartMemory(std::vector<uint8_t> bytes, Options options) {
    if (m_worker.joinable()) return;
    auto source = std::make_unique<Source>();
    source->memory = std::make_unique<MemoryReader>();
    source->memory->bytes = std::move(bytes);
    source->stop = &m_stop;
    m_maxFrames = std::max<size_t>(1, options.maxQueuedFrames);
    m_worker = std::thread([this, s = std::move(source), options]() mutable { Run(std::move(s), options); });
}

void VideoDecoder::Stop() {
    m_stop = true;
    m_space.notify_all();
    std::shared_ptr<AudioStream> audio;
    {
        std::lock_guard lock(m_mutex);
        audio = m_audio;
    }
    // Cancelled before the join, because the worker may be waiting for room in this stream.
    if (audio) audio->Cancel();
    if (m_worker.joinable()) m_worker.join();
    // The worker may have made the stream after the first look.
    if (auto a = this->audio()) a->Cancel();
}

VideoDecoder::Status VideoDecoder::status() const {
    std::lock_guard lock(m_mutex);
    return m_status;
}

std::string VideoDecoder::error() const {
    std::lock_guard lock(m_mutex);
    return m_error;
}

VideoProbe VideoDecoder::info() const {
    std::lock_guard lock(m_mutex);
    return m_info;
}

std::shared_ptr<AudioStream> VideoDecoder::audio() const {
    std::lock_guard lock(m_mutex);
    return m_audio;
}

// Gives the newest picture whose time has come and drops older ones, so a slow caller skips
// pictures and does not fall behind. With pictures at 0.00, 0.04, 0.08 and 0.12 and a clock of
// 0.10, it returns 0.08, keeps 0.12 and puts the other two buffers among the spares.
std::optional<VideoFrame> VideoDecoder::TakeDue(double clockSec) {
    std::optional<VideoFrame> due;
    {
        std::lock_guard lock(m_mutex);
        while (!m_frames.empty() && m_frames.front().pts <= clockSec) {
            if (due) m_spare.push_back(std::move(due->rgba));
            due = std::move(m_frames.front());
            m_frames.pop_front();
        }
    }
    if (due) m_space.notify_all();
    return due;
}

std::optional<double> VideoDecoder::NextPts() const {
    std::lock_guard lock(m_mutex);
    if (m_frames.empty()) return std::nullopt;
    return m_frames.front().pts;
}

size_t VideoDecoder::queuedFrames() const {
    std::lock_guard lock(m_mutex);
    return m_frames.size();
}

// One worker decodes both streams, so while it waits for room for a picture it decodes no sound
// either. A clock that follows the sound would then stand still and no picture would fall due;
// this lets the caller notice that state.
bool VideoDecoder::StalledOnPictures() const {
    std::lock_guard lock(m_mutex);
    return m_frames.size() >= m_maxFrames && m_audio && m_audio->Starved();
}

bool VideoDecoder::Finished() const {
    std::lock_guard lock(m_mutex);
    // Decoding ends before showing does, so the queue must be empty too. After a failure the
    // pictures already queued can still be taken.
    return (m_status == Status::Ended || m_status == Status::Failed) && m_frames.empty();
}

void VideoDecoder::Recycle(std::vector<uint8_t> buffer) {
    std::lock_guard lock(m_mutex);
    // Beyond the queue's size plus two, the buffer is freed on return and not kept.
    if (m_spare.size() < m_maxFrames + 2) m_spare.push_back(std::move(buffer));
}

// Blocks the worker while the queue is full, which limits memory to m_maxFrames waiting pictures.
// False means a stop was requested: the picture is dropped and the caller should unwind.
bool VideoDecoder::PushFrame(VideoFrame frame) {
    std::unique_lock lock(m_mutex);
    m_space.wait(lock, [&] { return m_stop.load() || m_frames.size() < m_maxFrames; });
    if (m_stop) return false;
    m_frames.push_back(std::move(frame));
    return true;
}

void VideoDecoder::Fail(const std::string& why) {
    std::shared_ptr<AudioStream> audio;
    {
        std::lock_guard lock(m_mutex);
        m_status = Status::Failed;
        m_error = why;
        audio = m_audio;
    }
    // Ends the sound as well, outside the lock, so that its reader is not left waiting for samples
    // that will not come.
    if (audio) audio->EndOfStream();
}

void VideoDecoder::Run(std::unique_ptr<Source> source, Options options) {
    std::string error;
    auto opened = source->Open(&error);
    if (!opened) {
        Fail(error);
        return;
    }
    AVFormatContext* fmt = opened->format.get();
    AVCodecContext* video = opened->video.get();
    const AVStream* vstream = fmt->streams[opened->videoIndex];

    // The box the pictures fit in, aspect kept, even sizes for the scaler.
    int outW = video->width, outH = video->height;
    if (options.boxWidth > 0 && options.boxHeight > 0) {
        // The smaller ratio makes both sides fit. A 1080x1920 picture in a 500x500 box has scale
        // 0.26, giving 281x500, and clearing the low bit makes that 280x500. A box larger than the
        // picture enlarges it.
        const double scale = std::min(static_cast<double>(options.boxWidth) / video->width,
                                      static_cast<double>(options.boxHeight) / video->height);
        outW = std::max(2, static_cast<int>(std::lround(video->width * scale)) & ~1);
        outH = std::max(2, static_cast<int>(std::lround(video->height * scale)) & ~1);
    }

    CodecPtr audioCtx;
    std::unique_ptr<SwrContext, SwrFree> swr;
    std::shared_ptr<AudioStream> stream;
    // An audio rate of 0 or less turns sound off, and its packets are then skipped.
    if (opened->audioIndex >= 0 && options.audioRate > 0) {
        const AVCodecParameters* apar = fmt->streams[opened->audioIndex]->codecpar;
        const AVCodec* acodec = Av().avcodec_find_decoder(apar->codec_id);
        audioCtx.reset(acodec ? Av().avcodec_alloc_context3(acodec) : nullptr);
        if (!audioCtx || Av().avcodec_parameters_to_context(audioCtx.get(), apar) < 0 ||
            Av().avcodec_open2(audioCtx.get(), acodec, nullptr) < 0) {
            // The pictures still play; only the sound is lost.
            audioCtx.reset();
        } else {
            // The buffer holds at least a quarter of a second: at 48000 Hz, a request for 0.1 s
            // still gives 12000 stereo samples.
            stream = std::make_shared<AudioStream>(
                options.audioRate, static_cast<size_t>(std::max(0.25, options.audioBufferSec) * options.audioRate));
        }
    }
    {
        std::lock_guard lock(m_mutex);
        // All of this is published under one lock, so a caller that sees Playing also finds the
        // info and the stream. The size reported is that of the scaled pictures, not the coded
        // one.
        m_info = opened->probe;
        m_info.width = outW;
        m_info.height = outH;
        m_audio = stream;
        m_status = Status::Playing;
    }

    std::unique_ptr<AVPacket, PacketFree> packet(Av().av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFree> frame(Av().av_frame_alloc());
    std::unique_ptr<SwsContext, SwsFree> sws;
    // The resampler's input as last set up.
    int swrFormat = -1, swrRate = 0, swrChannels = 0;
    std::vector<float> pcm;
    double lastPts = 0;
    double firstPts = -1;
    const double vbase = av_q2d(vstream->time_base);
    const double startSec =
        vstream->start_time != AV_NOPTS_VALUE ? static_cast<double>(vstream->start_time) * vbase : 0;
    if (!packet || !frame) {
        Fail("out of memory");
        return;
    }

    // Takes out whatever pictures the decoder has ready, since one packet can give none or
    // several. False means only that a stop was requested; damaged pictures count as handled.
    auto takeVideo = [&]() -> bool {
        for (;;) {
            const int rc = Av().avcodec_receive_frame(video, frame.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) return true;  // a damaged picture: skip it, the next key frame mends it
            // Checked again for each picture because the size can change in mid-stream, after the
            // check made on opening.
            if (frame->width <= 0 || frame->height <= 0 || frame->width > kMaxCodedSide ||
                frame->height > kMaxCodedSide) {
                Av().av_frame_unref(frame.get());
                continue;
            }
            // The cached call either reuses the scaler or frees it and makes another when the
            // input size or format differs, so ownership is released to it and its result taken
            // back.
            sws.reset(Av().sws_getCachedContext(sws.release(), frame->width, frame->height,
                                                static_cast<AVPixelFormat>(frame->format), outW, outH, AV_PIX_FMT_RGBA,
                                                SWS_BILINEAR, nullptr, nullptr, nullptr));
            if (!sws) {
                Av().av_frame_unref(frame.get());
                continue;
            }
            VideoFrame out;
            const int64_t ts = frame->best_effort_timestamp;
            // Times count from the stream's start. With a time base of 1/90000 and a start of
            // 180000, a timestamp of 183000 gives 0.033 s. A missing or negative time repeats the
            // previous one, so the picture falls due along with it.
            out.pts = ts != AV_NOPTS_VALUE ? static_cast<double>(ts) * vbase - startSec : lastPts;
            if (!std::isfinite(out.pts) || out.pts < 0) out.pts = lastPts;
            lastPts = out.pts;
            if (firstPts < 0) firstPts = out.pts;
            out.width = outW;
            out.height = outH;
            {
                std::lock_guard lock(m_mutex);
                // Only the buffer is taken under the lock; resizing and scaling run outside it so
                // the caller is not held up. A spare of the same size needs no new allocation.
                if (!m_spare.empty()) {
                    out.rgba = std::move(m_spare.back());
                    m_spare.pop_back();
                }
            }
            out.rgba.resize(static_cast<size_t>(outW) * static_cast<size_t>(outH) * 4);
            uint8_t* dst[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
            int dstStride[4] = {outW * 4, 0, 0, 0};
            Av().sws_scale(sws.get(), frame->data, frame->linesize, 0, frame->height, dst, dstStride);
            Av().av_frame_unref(frame.get());
            ++m_decoded;
            if (!PushFrame(std::move(out))) return false;
        }
    };

    auto takeAudio = [&]() -> bool {
        for (;;) {
            const int rc = Av().avcodec_receive_frame(audioCtx.get(), frame.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF || rc < 0) return true;
            const int channels = frame->ch_layout.nb_channels;
            if (channels <= 0 || frame->sample_rate <= 0 || frame->nb_samples <= 0) {
                Av().av_frame_unref(frame.get());
                continue;
            }
            // Decoded sound can change format, rate or channel count in mid-stream, and a
            // resampler fits only the input it was set up for. After a failed setup swr is empty,
            // so the next frame tries again.
            if (!swr || frame->format != swrFormat || frame->sample_rate != swrRate || channels != swrChannels) {
                SwrContext* raw = nullptr;
                AVChannelLayout outLayout = AV_CHANNEL_LAYOUT_STEREO;
                AVChannelLayout inLayout{};
                // Some files give only a channel count, so the usual layout for that count is
                // assumed.
                if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
                    Av().av_channel_layout_default(&inLayout, channels);
                else
                    Av().av_channel_layout_copy(&inLayout, &frame->ch_layout);
                const int set = Av().swr_alloc_set_opts2(&raw, &outLayout, AV_SAMPLE_FMT_FLT, options.audioRate,
                                                         &inLayout, static_cast<AVSampleFormat>(frame->format),
                                                         frame->sample_rate, 0, nullptr);
                Av().av_channel_layout_uninit(&inLayout);
                swr.reset(raw);
                if (set < 0 || !swr || Av().swr_init(swr.get()) < 0) {
                    swr.reset();
                    Av().av_frame_unref(frame.get());
                    continue;
                }
                swrFormat = frame->format;
                swrRate = frame->sample_rate;
                swrChannels = channels;
            }
            // An upper bound that includes samples the resampler still holds; the count really
            // produced comes from swr_convert.
            const int room = Av().swr_get_out_samples(swr.get(), frame->nb_samples);
            if (room <= 0) {
                Av().av_frame_unref(frame.get());
                continue;
            }
            pcm.resize(static_cast<size_t>(room) * 2);
            auto* outPlanes = reinterpret_cast<uint8_t*>(pcm.data());
            const int got = Av().swr_convert(swr.get(), &outPlanes, room,
                                             const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            Av().av_frame_unref(frame.get());
            // Counts are in stereo pairs, hence the factor 2 on the pointer. Each wait asks for at
            // most 1024 pairs, so a block larger than the free room goes in piece by piece. A
            // conversion error counts as zero samples.
            for (size_t done = 0, total = static_cast<size_t>(std::max(0, got)); done < total;) {
                if (!stream->WaitForSpace(std::min<size_t>(total - done, 1024))) return false;
                done += stream->Write(pcm.data() + done * 2, total - done);
            }
        }
    };

    bool readError = false;
    std::string readWhy;
    while (!m_stop) {
        const int rc = Av().av_read_frame(fmt, packet.get());
        if (rc == AVERROR_EOF) break;
        if (rc < 0) {
            if (m_stop) break;
            // The failure is only noted here, so pictures still inside the decoder are drained and
            // queued before it is reported.
            readError = true;
            readWhy = "the file cannot be read to its end: " + AvError(rc);
            break;
        }
        bool go = true;
        if (packet->stream_index == opened->videoIndex) {
            // A packet the decoder refuses is damage it recovers from at the next key frame.
            Av().avcodec_send_packet(video, packet.get());
            go = takeVideo();
        } else if (audioCtx && packet->stream_index == opened->audioIndex) {
            Av().avcodec_send_packet(audioCtx.get(), packet.get());
            go = takeAudio();
        }
        Av().av_packet_unref(packet.get());
        if (!go) return;
        // Catches files whose header gives no duration or too short a one.
        if (lastPts > kMaxDurationSec) {
            Fail("longer than " + std::to_string(static_cast<int>(kMaxDurationSec)) + " s");
            return;
        }
    }
    if (m_stop) return;
    // An empty packet tells the decoder that the input is over, so it releases the pictures it
    // held back for reordering.
    Av().avcodec_send_packet(video, nullptr);
    if (!takeVideo()) return;
    if (audioCtx) {
        Av().avcodec_send_packet(audioCtx.get(), nullptr);
        if (!takeAudio()) return;
    }
    if (m_decoded.load() == 0) {
        Fail(readError ? readWhy : "no picture decodes");
        return;
    }
    const double expected = opened->probe.durationSec;
    // The last picture's time marks when it starts, so a second of slack is allowed. With 30 s
    // expected, a last picture at 29.9 passes and one at 20 counts as cut off.
    if (readError || (expected > 0 && lastPts + 1.0 < expected - startSec)) {
        Fail(readError ? readWhy : "the file ends early (cut off?)");
        return;
    }
    if (stream) stream->EndOfStream();
    std::lock_guard lock(m_mutex);
    m_status = Status::Ended;
}

}  // namespace engine

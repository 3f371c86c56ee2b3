/*
 * Decodes a movie on demand, with no thread of its own. Opening loads FFmpeg, then sets up a
 * decoder for each usable stream, with a scaler for the picture and a resampler for the sound.
 * Asking for a picture or for sound pumps packets until that side's queue holds enough. Both sides
 * share one demuxer, so a pump made for one may also fill the other's queue, where the data waits
 * until it is asked for. Nothing locks this state, so calls on one player must not overlap.
 */
#include "platform/movie_player.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <dlfcn.h>

#include <algorithm>
#include <deque>
#include <string_view>
#include <vector>

#include "base/log.h"

namespace zorvel {
namespace {

// The FFmpeg libraries are opened at the first movie, not linked: they pull in some hundred and
// fifty shared libraries of codecs, whose loading and relocation would otherwise weigh on every
// start of a game that may never play a movie. The headers are those of the libraries' major
// versions, so the names below resolve to the functions the code was compiled against.
#define ZORVEL_FFMPEG_FUNCTIONS             \
  X(avcodec, avcodec_free_context)          \
  X(avcodec, avcodec_alloc_context3)        \
  X(avcodec, avcodec_parameters_to_context) \
  X(avcodec, avcodec_open2)                 \
  X(avcodec, avcodec_receive_frame)         \
  X(avcodec, avcodec_send_packet)           \
  X(avcodec, av_packet_alloc)               \
  X(avcodec, av_packet_free)                \
  X(avcodec, av_packet_unref)               \
  X(avformat, av_find_best_stream)          \
  X(avformat, avformat_open_input)          \
  X(avformat, avformat_find_stream_info)    \
  X(avformat, avformat_close_input)         \
  X(avformat, av_read_frame)                \
  X(avutil, av_frame_free)                  \
  X(avutil, av_frame_clone)                 \
  X(avutil, av_frame_unref)                 \
  X(avutil, av_frame_alloc)                 \
  X(avutil, av_rescale_q)                   \
  X(avutil, av_log_set_level)               \
  X(avutil, av_channel_layout_default)      \
  X(swscale, sws_getContext)                \
  X(swscale, sws_scale)                     \
  X(swscale, sws_freeContext)               \
  X(swresample, swr_get_out_samples)        \
  X(swresample, swr_convert)                \
  X(swresample, swr_free)                   \
  X(swresample, swr_alloc_set_opts2)        \
  X(swresample, swr_init)

// Two steps are needed because # does not expand its argument: the outer macro first turns
// LIBAVUTIL_VERSION_MAJOR into its number, so that a major version of 59 gives "libavutil.so.59"
// and not the macro's name.
#define ZORVEL_FFMPEG_STRINGIFY2(x) #x
#define ZORVEL_FFMPEG_STRINGIFY(x) ZORVEL_FFMPEG_STRINGIFY2(x)

// One pointer for each line of the list, typed from the header's declaration and named like the
// function, so a call reads ff.av_read_frame(...). A function used through ff must be in the list.
struct FfmpegApi {
#define X(lib, name) decltype(&::name) name = nullptr;
  ZORVEL_FFMPEG_FUNCTIONS
#undef X
};

// Opens the libraries once; nullptr (said once in the log) when one of them or one of their
// functions is missing, and then no movie plays.
const FfmpegApi* ffmpegApi() {
  // The initialiser runs once, at the first call, and its result is kept even when it is nullptr:
  // after a failure, later movies do not try the libraries again.
  static const FfmpegApi* api = []() -> const FfmpegApi* {
    struct Library {
      const char* tag;
      const char* file;
      void* handle;
    } libraries[] = {
        {"avutil", "libavutil.so." ZORVEL_FFMPEG_STRINGIFY(LIBAVUTIL_VERSION_MAJOR), nullptr},
        {"swresample", "libswresample.so." ZORVEL_FFMPEG_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
         nullptr},
        {"swscale", "libswscale.so." ZORVEL_FFMPEG_STRINGIFY(LIBSWSCALE_VERSION_MAJOR), nullptr},
        {"avcodec", "libavcodec.so." ZORVEL_FFMPEG_STRINGIFY(LIBAVCODEC_VERSION_MAJOR), nullptr},
        {"avformat", "libavformat.so." ZORVEL_FFMPEG_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR), nullptr},
    };
    for (Library& l : libraries) {
      // RTLD_NOW resolves the symbols here, so a library that cannot be bound fails at this point
      // and not in the middle of a movie. RTLD_LOCAL keeps its names out of the global scope,
      // which is why each function is looked up through its own library's handle.
      l.handle = dlopen(l.file, RTLD_NOW | RTLD_LOCAL);
      if (!l.handle) {
        logWarn("movies cannot play: ", dlerror());
        return nullptr;
      }
    }
    auto handleOf = [&](std::string_view tag) {
      for (const Library& l : libraries)
        if (tag == l.tag) return l.handle;
      return static_cast<void*>(nullptr);
    };
    // Kept for the rest of the run: the libraries are never closed.
    static FfmpegApi loaded;
// The return leaves the whole initialiser, so a partly filled table never reaches a caller.
#define X(lib, name)                                                               \
  loaded.name = reinterpret_cast<decltype(&::name)>(dlsym(handleOf(#lib), #name)); \
  if (!loaded.name) {                                                              \
    logWarn("movies cannot play: lib" #lib " has no " #name);                      \
    return nullptr;                                                                \
  }
    ZORVEL_FFMPEG_FUNCTIONS
#undef X
    return &loaded;
  }();
  return api;
}

}  // namespace

// Owns every FFmpeg object of one movie through raw pointers that the destructor frees. This lets
// the opening code return early at any stage without cleaning up by itself.
struct MoviePlayer::State {
  explicit State(const FfmpegApi& api) : ff(api) {}
  const FfmpegApi& ff;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  int videoStream = -1;
  int audioStream = -1;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int width = 0, height = 0, rate = 44100;
  bool demuxEnded = false;
  // Decoded video frames not handed out yet, oldest first, with their times in milliseconds.
  std::deque<std::pair<int64_t, AVFrame*>> videoQueue;
  // Time of the last picture handed out. A negative value means none yet, which lets the first
  // picture through however late its time is.
  int64_t shownTime = -1;
  // Resampled sound not handed out yet.
  std::vector<int16_t> sound;
  // Counts int16 values, not stereo frames, so it moves by two for each frame read.
  size_t soundRead = 0;

  ~State() {
    for (auto& f : videoQueue) ff.av_frame_free(&f.second);
    ff.av_frame_free(&frame);
    ff.av_packet_free(&packet);
    ff.sws_freeContext(scaler);
    ff.swr_free(&resampler);
    ff.avcodec_free_context(&video);
    ff.avcodec_free_context(&audio);
    if (format) ff.avformat_close_input(&format);
  }

  // Sets index only on success; after a failure the stream number stays -1 and the caller gets
  // nullptr. The free call also covers a failed allocation, as it accepts a null context.
  AVCodecContext* openDecoder(AVMediaType type, int& index) {
    const AVCodec* codec = nullptr;
    int i = ff.av_find_best_stream(format, type, -1, -1, &codec, 0);
    if (i < 0 || !codec) return nullptr;
    AVCodecContext* ctx = ff.avcodec_alloc_context3(codec);
    if (!ctx || ff.avcodec_parameters_to_context(ctx, format->streams[i]->codecpar) < 0 ||
        ff.avcodec_open2(ctx, codec, nullptr) < 0) {
      ff.avcodec_free_context(&ctx);
      return nullptr;
    }
    index = i;
    return ctx;
  }

  // Times count from the stream's own start. With a time base of 1/90000, a start of 900 and a
  // timestamp of 90900, the result is 90000 ticks, or 1000 ms. A frame without a timestamp is
  // placed 1 ms after the last one shown.
  int64_t frameMs(const AVFrame* f, int stream) const {
    int64_t pts = f->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) return shownTime + 1;
    const AVStream* st = format->streams[stream];
    if (st->start_time != AV_NOPTS_VALUE) pts -= st->start_time;
    return ff.av_rescale_q(pts, st->time_base, AVRational{1, 1000});
  }

  void takeVideoFrames() {
    while (ff.avcodec_receive_frame(video, frame) == 0) {
      // The clone holds its own reference to the picture's buffers, so the queued frame outlives
      // the unref of the shared one below.
      AVFrame* copy = ff.av_frame_clone(frame);
      if (copy) videoQueue.emplace_back(frameMs(frame, videoStream), copy);
      ff.av_frame_unref(frame);
    }
  }

  void takeAudioFrames() {
    while (ff.avcodec_receive_frame(audio, frame) == 0) {
      // This is an upper bound, so the buffer grows by it and is then cut to what was really
      // converted. With a bound of 1100 and 1024 converted, it grows by 2200 values and keeps
      // 2048. An error counts as 0 and leaves the earlier sound as it was.
      int outFrames = ff.swr_get_out_samples(resampler, frame->nb_samples);
      if (outFrames > 0) {
        size_t at = sound.size();
        sound.resize(at + size_t(outFrames) * 2);
        uint8_t* out = reinterpret_cast<uint8_t*>(sound.data() + at);
        int got =
            ff.swr_convert(resampler, &out, outFrames,
                           const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        sound.resize(at + size_t(std::max(got, 0)) * 2);
      }
      ff.av_frame_unref(frame);
    }
  }

  // Reads one packet and decodes it; at the end of the file flushes both decoders. False when
  // nothing is left to read.
  bool pump() {
    if (demuxEnded) return false;
    int r = ff.av_read_frame(format, packet);
    if (r < 0) {
      // A read error ends the movie just as the end of the file does. This call still returns
      // true, because the flush may have queued more output; the next one returns false.
      demuxEnded = true;
      if (video) {
        // A null packet tells the decoder that no more input follows, so it gives out the frames
        // it was holding back.
        ff.avcodec_send_packet(video, nullptr);
        takeVideoFrames();
      }
      if (audio) {
        ff.avcodec_send_packet(audio, nullptr);
        takeAudioFrames();
        // What the resampler still holds.
        int rest = ff.swr_get_out_samples(resampler, 0);
        if (rest > 0) {
          size_t at = sound.size();
          sound.resize(at + size_t(rest) * 2);
          uint8_t* out = reinterpret_cast<uint8_t*>(sound.data() + at);
          int got = ff.swr_convert(resampler, &out, rest, nullptr, 0);
          sound.resize(at + size_t(std::max(got, 0)) * 2);
        }
      }
      return true;
    }
    // A packet the decoder refuses (damage) is dropped; what decodes around it still plays.
    if (packet->stream_index == videoStream && video) {
      // EAGAIN means the packet was not taken because output is waiting. Draining the frames makes
      // room, and the same packet is then sent again.
      if (ff.avcodec_send_packet(video, packet) == AVERROR(EAGAIN)) {
        takeVideoFrames();
        ff.avcodec_send_packet(video, packet);
      }
      takeVideoFrames();
    } else if (packet->stream_index == audioStream && audio) {
      if (ff.avcodec_send_packet(audio, packet) == AVERROR(EAGAIN)) {
        takeAudioFrames();
        ff.avcodec_send_packet(audio, packet);
      }
      takeAudioFrames();
    }
    ff.av_packet_unref(packet);
    return true;
  }
};

MoviePlayer::MoviePlayer(std::unique_ptr<State> state) : s_(std::move(state)) {}
// Defined here because unique_ptr needs the complete State to destroy it, and the header only
// declares that type.
MoviePlayer::~MoviePlayer() = default;

std::unique_ptr<MoviePlayer> MoviePlayer::open(const std::filesystem::path& file, int width,
                                               int height, int audioRate) {
  const FfmpegApi* api = ffmpegApi();
  if (!api) {
    logWarn("movie ", file.string(), ": the FFmpeg libraries are missing");
    return nullptr;
  }
  const FfmpegApi& ff = *api;
  auto s = std::make_unique<State>(ff);
  s->width = std::max(width, 1);
  s->height = std::max(height, 1);
  // The rate may be raised here, so the caller should go by audioRate() and not by the value it
  // passed: a request for 0 plays at 8000.
  s->rate = std::max(audioRate, 8000);
  // What fails is said once in our own log; the library's own lines would only repeat it.
  ff.av_log_set_level(AV_LOG_FATAL);
  if (ff.avformat_open_input(&s->format, file.c_str(), nullptr, nullptr) < 0) {
    s->format = nullptr;
    logWarn("movie ", file.string(), ": cannot be opened");
    return nullptr;
  }
  if (ff.avformat_find_stream_info(s->format, nullptr) < 0) {
    logWarn("movie ", file.string(), ": no stream information");
    return nullptr;
  }
  s->video = s->openDecoder(AVMEDIA_TYPE_VIDEO, s->videoStream);
  s->audio = s->openDecoder(AVMEDIA_TYPE_AUDIO, s->audioStream);
  if (s->video) {
    s->scaler =
        ff.sws_getContext(s->video->width, s->video->height, s->video->pix_fmt, s->width, s->height,
                          AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    // A picture that cannot be scaled is given up without failing the movie; its sound can still
    // play.
    if (!s->scaler || s->video->width <= 0 || s->video->height <= 0) {
      ff.avcodec_free_context(&s->video);
      s->videoStream = -1;
    }
  }
  if (s->audio) {
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout in = s->audio->ch_layout;
    // The resampler needs to know which speaker each channel belongs to. When the stream gives
    // only a count, the default layout for that count is assumed, such as stereo for 2.
    if (in.order == AV_CHANNEL_ORDER_UNSPEC) ff.av_channel_layout_default(&in, in.nb_channels);
    if (ff.swr_alloc_set_opts2(&s->resampler, &stereo, AV_SAMPLE_FMT_S16, s->rate, &in,
                               s->audio->sample_fmt, s->audio->sample_rate, 0, nullptr) < 0 ||
        ff.swr_init(s->resampler) < 0) {
      ff.swr_free(&s->resampler);
      ff.avcodec_free_context(&s->audio);
      s->audioStream = -1;
    }
  }
  if (!s->video && !s->audio) {
    logWarn("movie ", file.string(), ": neither its picture nor its sound can be decoded");
    return nullptr;
  }
  s->packet = ff.av_packet_alloc();
  s->frame = ff.av_frame_alloc();
  if (!s->packet || !s->frame) return nullptr;
  return std::unique_ptr<MoviePlayer>(new MoviePlayer(std::move(s)));
}

bool MoviePlayer::hasVideo() const { return s_->video != nullptr; }
bool MoviePlayer::hasAudio() const { return s_->audio != nullptr; }
int MoviePlayer::audioRate() const { return s_->rate; }

// With frames at 0, 40 and 80 ms, a first call for 50 takes 0, replaces it with 40, stops at 80
// and draws only the 40 ms frame. A call for 60 then finds 80 still ahead, returns false and
// leaves `out` untouched.
bool MoviePlayer::videoFrameAt(uint32_t ms, Bitmap& out) {
  State& s = *s_;
  const FfmpegApi& ff = s.ff;
  if (!s.video) return false;
  AVFrame* latest = nullptr;
  int64_t latestMs = 0;
  while (true) {
    if (s.videoQueue.empty()) {
      if (!s.pump()) break;
      continue;
    }
    if (s.videoQueue.front().first > int64_t(ms) && latest) break;
    if (s.videoQueue.front().first > int64_t(ms) && s.shownTime >= 0) break;
    // The first frame shows at once, whatever its time says.
    ff.av_frame_free(&latest);
    latest = s.videoQueue.front().second;
    latestMs = s.videoQueue.front().first;
    s.videoQueue.pop_front();
  }
  if (!latest) return false;
  if (out.width() != s.width || out.height() != s.height) out.resize(s.width, s.height);
  uint8_t* dst[4] = {out.row(0), nullptr, nullptr, nullptr};
  int stride[4] = {out.stride(), 0, 0, 0};
  ff.sws_scale(s.scaler, latest->data, latest->linesize, 0, latest->height, dst, stride);
  s.shownTime = latestMs;
  ff.av_frame_free(&latest);
  return true;
}

bool MoviePlayer::videoEnded() const {
  // The end of the file alone is not enough, since reading sound may reach it while pictures still
  // wait in the queue.
  return !s_->video || (s_->demuxEnded && s_->videoQueue.empty());
}

size_t MoviePlayer::readAudio(int16_t* out, size_t frames) {
  State& s = *s_;
  if (!s.audio) return 0;
  // Each stereo frame is two values, hence the halving. The loop stops early only when the file
  // has ended, and then fewer frames are returned and the rest of `out` is not written.
  while ((s.sound.size() - s.soundRead) / 2 < frames && s.pump()) {
  }
  size_t n = std::min(frames, (s.sound.size() - s.soundRead) / 2);
  std::copy_n(s.sound.begin() + std::ptrdiff_t(s.soundRead), n * 2, out);
  s.soundRead += n * 2;
  // Keep the buffer from growing without bound over a long movie.
  if (s.soundRead > (1u << 20)) {
    // Happens after more than 1,048,576 values, about 12 seconds at 44100 Hz. Erasing at every
    // read would move the unread rest each time.
    s.sound.erase(s.sound.begin(), s.sound.begin() + std::ptrdiff_t(s.soundRead));
    s.soundRead = 0;
  }
  return n;
}

bool MoviePlayer::audioEnded() const {
  return !s_->audio || (s_->demuxEnded && s_->soundRead >= s_->sound.size());
}

}  // namespace zorvel

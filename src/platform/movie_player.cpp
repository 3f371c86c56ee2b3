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

#include <algorithm>
#include <deque>
#include <vector>

#include "base/log.h"

namespace zorvel {

struct MoviePlayer::State {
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
  int64_t shownTime = -1;
  // Resampled sound not handed out yet.
  std::vector<int16_t> sound;
  size_t soundRead = 0;

  ~State() {
    for (auto& f : videoQueue) av_frame_free(&f.second);
    av_frame_free(&frame);
    av_packet_free(&packet);
    sws_freeContext(scaler);
    swr_free(&resampler);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format) avformat_close_input(&format);
  }

  AVCodecContext* openDecoder(AVMediaType type, int& index) {
    const AVCodec* codec = nullptr;
    int i = av_find_best_stream(format, type, -1, -1, &codec, 0);
    if (i < 0 || !codec) return nullptr;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (!ctx || avcodec_parameters_to_context(ctx, format->streams[i]->codecpar) < 0 ||
        avcodec_open2(ctx, codec, nullptr) < 0) {
      avcodec_free_context(&ctx);
      return nullptr;
    }
    index = i;
    return ctx;
  }

  int64_t frameMs(const AVFrame* f, int stream) const {
    int64_t pts = f->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) return shownTime + 1;
    const AVStream* st = format->streams[stream];
    if (st->start_time != AV_NOPTS_VALUE) pts -= st->start_time;
    return av_rescale_q(pts, st->time_base, AVRational{1, 1000});
  }

  void takeVideoFrames() {
    while (avcodec_receive_frame(video, frame) == 0) {
      AVFrame* copy = av_frame_clone(frame);
      if (copy) videoQueue.emplace_back(frameMs(frame, videoStream), copy);
      av_frame_unref(frame);
    }
  }

  void takeAudioFrames() {
    while (avcodec_receive_frame(audio, frame) == 0) {
      int outFrames = swr_get_out_samples(resampler, frame->nb_samples);
      if (outFrames > 0) {
        size_t at = sound.size();
        sound.resize(at + size_t(outFrames) * 2);
        uint8_t* out = reinterpret_cast<uint8_t*>(sound.data() + at);
        int got = swr_convert(resampler, &out, outFrames,
                              const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        sound.resize(at + size_t(std::max(got, 0)) * 2);
      }
      av_frame_unref(frame);
    }
  }

  // Reads one packet and decodes it; at the end of the file flushes both decoders. False when
  // nothing is left to read.
  bool pump() {
    if (demuxEnded) return false;
    int r = av_read_frame(format, packet);
    if (r < 0) {
      demuxEnded = true;
      if (video) {
        avcodec_send_packet(video, nullptr);
        takeVideoFrames();
      }
      if (audio) {
        avcodec_send_packet(audio, nullptr);
        takeAudioFrames();
        // What the resampler still holds.
        int rest = swr_get_out_samples(resampler, 0);
        if (rest > 0) {
          size_t at = sound.size();
          sound.resize(at + size_t(rest) * 2);
          uint8_t* out = reinterpret_cast<uint8_t*>(sound.data() + at);
          int got = swr_convert(resampler, &out, rest, nullptr, 0);
          sound.resize(at + size_t(std::max(got, 0)) * 2);
        }
      }
      return true;
    }
    // A packet the decoder refuses (damage) is dropped; what decodes around it still plays.
    if (packet->stream_index == videoStream && video) {
      if (avcodec_send_packet(video, packet) == AVERROR(EAGAIN)) {
        takeVideoFrames();
        avcodec_send_packet(video, packet);
      }
      takeVideoFrames();
    } else if (packet->stream_index == audioStream && audio) {
      if (avcodec_send_packet(audio, packet) == AVERROR(EAGAIN)) {
        takeAudioFrames();
        avcodec_send_packet(audio, packet);
      }
      takeAudioFrames();
    }
    av_packet_unref(packet);
    return true;
  }
};

MoviePlayer::MoviePlayer(std::unique_ptr<State> state) : s_(std::move(state)) {}
MoviePlayer::~MoviePlayer() = default;

std::unique_ptr<MoviePlayer> MoviePlayer::open(const std::filesystem::path& file, int width,
                                               int height, int audioRate) {
  auto s = std::make_unique<State>();
  s->width = std::max(width, 1);
  s->height = std::max(height, 1);
  s->rate = std::max(audioRate, 8000);
  // What fails is said once in our own log; the library's own lines would only repeat it.
  av_log_set_level(AV_LOG_FATAL);
  if (avformat_open_input(&s->format, file.c_str(), nullptr, nullptr) < 0) {
    s->format = nullptr;
    logWarn("movie ", file.string(), ": cannot be opened");
    return nullptr;
  }
  if (avformat_find_stream_info(s->format, nullptr) < 0) {
    logWarn("movie ", file.string(), ": no stream information");
    return nullptr;
  }
  s->video = s->openDecoder(AVMEDIA_TYPE_VIDEO, s->videoStream);
  s->audio = s->openDecoder(AVMEDIA_TYPE_AUDIO, s->audioStream);
  if (s->video) {
    s->scaler =
        sws_getContext(s->video->width, s->video->height, s->video->pix_fmt, s->width, s->height,
                       AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!s->scaler || s->video->width <= 0 || s->video->height <= 0) {
      avcodec_free_context(&s->video);
      s->videoStream = -1;
    }
  }
  if (s->audio) {
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout in = s->audio->ch_layout;
    if (in.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&in, in.nb_channels);
    if (swr_alloc_set_opts2(&s->resampler, &stereo, AV_SAMPLE_FMT_S16, s->rate, &in,
                            s->audio->sample_fmt, s->audio->sample_rate, 0, nullptr) < 0 ||
        swr_init(s->resampler) < 0) {
      swr_free(&s->resampler);
      avcodec_free_context(&s->audio);
      s->audioStream = -1;
    }
  }
  if (!s->video && !s->audio) {
    logWarn("movie ", file.string(), ": neither its picture nor its sound can be decoded");
    return nullptr;
  }
  s->packet = av_packet_alloc();
  s->frame = av_frame_alloc();
  if (!s->packet || !s->frame) return nullptr;
  return std::unique_ptr<MoviePlayer>(new MoviePlayer(std::move(s)));
}

bool MoviePlayer::hasVideo() const { return s_->video != nullptr; }
bool MoviePlayer::hasAudio() const { return s_->audio != nullptr; }
int MoviePlayer::audioRate() const { return s_->rate; }

bool MoviePlayer::videoFrameAt(uint32_t ms, Bitmap& out) {
  State& s = *s_;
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
    av_frame_free(&latest);
    latest = s.videoQueue.front().second;
    latestMs = s.videoQueue.front().first;
    s.videoQueue.pop_front();
  }
  if (!latest) return false;
  if (out.width() != s.width || out.height() != s.height) out.resize(s.width, s.height);
  uint8_t* dst[4] = {out.row(0), nullptr, nullptr, nullptr};
  int stride[4] = {out.stride(), 0, 0, 0};
  sws_scale(s.scaler, latest->data, latest->linesize, 0, latest->height, dst, stride);
  s.shownTime = latestMs;
  av_frame_free(&latest);
  return true;
}

bool MoviePlayer::videoEnded() const {
  return !s_->video || (s_->demuxEnded && s_->videoQueue.empty());
}

size_t MoviePlayer::readAudio(int16_t* out, size_t frames) {
  State& s = *s_;
  if (!s.audio) return 0;
  while ((s.sound.size() - s.soundRead) / 2 < frames && s.pump()) {
  }
  size_t n = std::min(frames, (s.sound.size() - s.soundRead) / 2);
  std::copy_n(s.sound.begin() + std::ptrdiff_t(s.soundRead), n * 2, out);
  s.soundRead += n * 2;
  // Keep the buffer from growing without bound over a long movie.
  if (s.soundRead > (1u << 20)) {
    s.sound.erase(s.sound.begin(), s.sound.begin() + std::ptrdiff_t(s.soundRead));
    s.soundRead = 0;
  }
  return n;
}

bool MoviePlayer::audioEnded() const {
  return !s_->audio || (s_->demuxEnded && s_->soundRead >= s_->sound.size());
}

}  // namespace zorvel

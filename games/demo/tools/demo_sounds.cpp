// demo_sounds OUT_DIR
// Synthesises the demo's music and sound effects into a source tree for `zrv build`:
// OUT_DIR/zr_bgm/M01.wav, M02.wav with their loop files (WADY byte coding), one-shot effects and
// the engine's system sounds in OUT_DIR/zr_se0/, looping ambiences in OUT_DIR/zr_se2/. Every
// sound comes from the formulas below and a fixed random seed, so a rebuild gives the same bytes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "formats/wav_file.h"

namespace {

namespace fs = std::filesystem;

// Generators turn seconds into sample counts by multiplying with this rate and truncating, so 2 s
// is 44100 samples. It also sets the ceiling of kRate * 0.45, 9922.5 Hz, used for filter
// frequencies and piano partials, which stays below half the rate.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A 32-bit xorshift generator. Each effect builds its own with its own seed, so a change to one
// sound leaves the noise of the others as it was. The state must not be zero, since shifts and
// xors would keep it there.
class Noise {
 public:
  // The unsigned arithmetic wraps modulo 2^32 and spreads small seeds far apart: seed 1 gives
  // 3639132858, seed 2 wraps to 91961967.
  explicit Noise(uint32_t seed) : s_(seed * 747796405u + 2891336453u) {}
  double white() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    // Maps the 32-bit state to the range -1 to 1; a state of 2^31 gives 0.
    return double(s_) / 2147483648.0 - 1.0;
  }

 private:
  uint32_t s_;
};

// A two-pole band-pass / low-pass (the usual biquad forms).
class Biquad {
 public:
  static Biquad lowPass(double hz, double q) { return make(hz, q, false); }
  static Biquad bandPass(double hz, double q) { return make(hz, q, true); }
  // Filters one sample from the last two inputs and outputs. Samples must come in order, and each
  // signal needs its own filter object because the history lives here.
  double operator()(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }
  // Replaces the coefficients but keeps the history, so the frequency can move on every sample
  // without the jump that a cleared filter would make. The kind of filter is not remembered:
  // `band` has to match the one it was made with.
  void retune(double hz, double q, bool band) { *this = copyState(make(hz, q, band)); }

 private:
  static Biquad make(double hz, double q, bool band) {
    Biquad f;
    // The clamp keeps w between 0 and pi, so sin(w) and alpha are positive and a0 cannot reach
    // zero. q must be above zero.
    const double w = 2 * kPi * std::clamp(hz, 20.0, kRate * 0.45) / kRate,
                 alpha = std::sin(w) / (2 * q);
    const double cw = std::cos(w), a0 = 1 + alpha;
    if (band) {
      // Dividing by a0 here spares the per-sample code that step. The band-pass has a gain of 1 at
      // its centre, the low-pass a gain of 1 at 0 Hz.
      f.b0_ = alpha / a0;
      f.b1_ = 0;
      f.b2_ = -alpha / a0;
    } else {
      f.b0_ = (1 - cw) / 2 / a0;
      f.b1_ = (1 - cw) / a0;
      f.b2_ = (1 - cw) / 2 / a0;
    }
    f.a1_ = -2 * cw / a0;
    f.a2_ = (1 - alpha) / a0;
    return f;
  }
  Biquad copyState(Biquad f) const {
    f.x1_ = x1_;
    f.x2_ = x2_;
    f.y1_ = y1_;
    f.y2_ = y2_;
    return f;
  }
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

using Mono = std::vector<double>;

// Both channels have the same length; size() relies on that and reads only the left one.
struct Stereo {
  Mono left, right;
  explicit Stereo(size_t n = 0) : left(n), right(n) {}
  size_t size() const { return left.size(); }
};

// The vector starts out as zeros, which the callers that add layers with += depend on.
Mono silence(double seconds) { return Mono(size_t(seconds * kRate)); }

// Equal temperament: note 69 is 440 Hz and every 12 notes double it, so note 57 is 220 Hz.
double midiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Adds `src` into `dst` at `at` samples; with `wrap` the part past the end comes round to the
// start (a loop's tail rings on into its own beginning).
void addInto(Mono& dst, const Mono& src, size_t at, double gain, bool wrap) {
  for (size_t i = 0; i < src.size(); ++i) {
    size_t j = at + i;
    if (j >= dst.size()) {
      if (!wrap) break;
      // A modulo, not one subtraction, so a sound longer than the whole loop keeps going round.
      // With 100 samples in dst, 30 samples placed at 90 fill 90 to 99 and then 0 to 19.
      j %= dst.size();
    }
    dst[j] += src[i] * gain;
  }
}

// ---- Instruments ----

Mono piano(double hz, double seconds, double velocity) {
  // The extra 1.6 s hold the release. By their end it has fallen to exp(-9.6), under 0.0001, so
  // the cut makes no click.
  Mono out(size_t((seconds + 1.6) * kRate));
  for (int k = 1; k <= 8; ++k) {
    // Stretches the partials a little, as a stiff string does: the eighth lies about 1.3% above 8
    // * hz.
    const double fk = k * hz * std::sqrt(1 + 0.0004 * k * k);
    // fk grows with k, so all later partials would be too high as well. Note 88, about 1318.5 Hz,
    // stops after seven, as its eighth would be near 10.7 kHz.
    if (fk > kRate * 0.45) break;
    // Higher partials are weaker and die sooner: the decay rate goes from 1.9 for k = 1 to 6.8 for
    // k = 8, so a note grows duller as it rings.
    const double amp = velocity / std::pow(k, 1.4), decay = 1.2 + k * 0.7;
    for (size_t i = 0; i < out.size(); ++i) {
      const double t = double(i) / kRate;
      // Equals 1 at t == seconds, so the release joins the held part without a step.
      const double release = t > seconds ? std::exp(-(t - seconds) * 6) : 1.0;
      out[i] += amp * std::sin(2 * kPi * fk * t) * std::exp(-t * decay) * release *
                std::min(1.0, t / 0.004);
    }
  }
  return out;
}

// A music box: bright bell partials, quick decay.
Mono musicBox(double hz, double velocity) {
  // The length is fixed at 2.5 s whatever the tempo, so notes ring over the ones that follow.
  Mono out(size_t(2.5 * kRate));
  const double ratios[] = {1.0, 2.0, 3.01, 4.16};
  const double amps[] = {1.0, 0.35, 0.16, 0.08};
  for (int k = 0; k < 4; ++k)
    for (size_t i = 0; i < out.size(); ++i) {
      const double t = double(i) / kRate;
      // There is no frequency limit here as in piano(). The highest note nightTheme() asks for is
      // 96, about 2093 Hz, whose top partial is near 8.7 kHz, still under half the sample rate.
      out[i] += velocity * amps[k] * std::sin(2 * kPi * hz * ratios[k] * t) *
                std::exp(-t * (2.2 + k * 2.0)) * std::min(1.0, t / 0.002);
    }
  return out;
}

// A soft pad: detuned voices of a few harmonics, slow swell and fade, gently filtered.
Mono pad(const std::vector<int>& notes, double seconds, double velocity) {
  Mono out(size_t((seconds + 1.5) * kRate));
  for (int n : notes)
    for (double detune : {-0.08, 0.0, 0.08}) {
      // detune is in semitones, so the outer voices are about 0.46% off the middle one and beat
      // slowly against it.
      const double hz = midiHz(n) * std::pow(2.0, detune / 12);
      for (int k = 1; k <= 5; ++k) {
        // Dividing by the number of notes keeps a five-note chord about as loud as a three-note
        // one.
        const double amp = velocity / (k * k) / notes.size();
        for (size_t i = 0; i < out.size(); ++i) {
          const double t = double(i) / kRate;
          const double env =
              std::min(1.0, t / 0.9) * (t > seconds ? std::exp(-(t - seconds) * 2.5) : 1.0);
          // The phase offset depends on the detuning, so the three voices do not start in step.
          out[i] += amp * env * std::sin(2 * kPi * hz * k * t + k * detune * 7);
        }
      }
    }
  Biquad lp = Biquad::lowPass(1400, 0.7);
  for (double& s : out) s = lp(s);
  return out;
}

// A sine with a quarter-strength octave above it. The 0.8 s added to the length hold the release
// after `seconds`.
Mono bass(double hz, double seconds, double velocity) {
  Mono out(size_t((seconds + 0.8) * kRate));
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    const double env = std::exp(-t * 1.1) * std::min(1.0, t / 0.01) *
                       (t > seconds ? std::exp(-(t - seconds) * 8) : 1.0);
    out[i] = velocity * env * (std::sin(2 * kPi * hz * t) + 0.25 * std::sin(4 * kPi * hz * t));
  }
  return out;
}

// ---- Reverb (combs and all-passes), run over a loop twice so its tail wraps seamlessly ----

class Reverb {
 public:
  // The delays come to 778, 808, 745 and 711 samples for the combs and 112 and 278 for the
  // all-passes. Unequal lengths keep the echoes from falling together into one audible pitch.
  Reverb() {
    for (int d : {1557, 1617, 1491, 1422})
      combs_.push_back({std::vector<double>(size_t(d / 2)), 0});
    for (int d : {225, 556}) passes_.push_back({std::vector<double>(size_t(d / 2)), 0});
  }
  // Returns only the reverberated signal; finish() adds the dry one. Each call moves every delay
  // line on by one sample.
  double operator()(double x) {
    double y = 0;
    for (auto& c : combs_) {
      double& slot = c.buffer[c.pos];
      const double out = slot;
      // The old sample is read before it is overwritten and is fed back at 0.8. This factor must
      // stay below 1 or the echoes would grow; after ten rounds about 0.11 is left.
      slot = x + out * 0.8;
      c.pos = (c.pos + 1) % c.buffer.size();
      y += out;
    }
    y *= 0.25;
    for (auto& a : passes_) {
      double& slot = a.buffer[a.pos];
      const double out = slot - y * 0.5;
      // The stored value uses `out`, so it has to be computed after it. Equal factors of opposite
      // sign make this an all-pass: it smears the echoes in time without colouring the sound.
      slot = y + out * 0.5;
      a.pos = (a.pos + 1) % a.buffer.size();
      y = out;
    }
    return y;
  }

 private:
  // pos marks the oldest sample, which is also the next to be replaced, so the buffer's length is
  // the delay.
  struct Line {
    std::vector<double> buffer;
    size_t pos;
  };
  std::vector<Line> combs_, passes_;
};

// Intro and loop as one piece of music: the loop's notes ring round into its start, and the
// reverb's state at the loop start is the state at its end.
struct Tune {
  // Left and right of a section must be equally long. The intro's length is also the loop's start,
  // which writeMusic() records.
  Mono introLeft, introRight, loopLeft, loopRight;
};

// Joins intro and loop into one buffer per channel and adds the reverb, scaled by `wet`, to the
// dry signal. Each channel has its own reverb state.
Stereo finish(Tune& t, double wet) {
  Stereo out(t.introLeft.size() + t.loopLeft.size());
  for (int ch = 0; ch < 2; ++ch) {
    Mono& intro = ch ? t.introRight : t.introLeft;
    Mono& loop = ch ? t.loopRight : t.loopLeft;
    Mono& dst = ch ? out.right : out.left;
    Reverb rv;
    for (size_t i = 0; i < intro.size(); ++i) dst[i] = intro[i] + wet * rv(intro[i]);
    Reverb warm;
    // The output of this pass is thrown away; it only fills the delay lines with the loop's
    // ending, which the pass below then lets ring into the loop's start.
    for (double s : loop) warm(s);
    for (size_t i = 0; i < loop.size(); ++i) dst[intro.size() + i] = loop[i] + wet * warm(loop[i]);
  }
  return out;
}

// Notes of a part: (start beat, length in beats, midi note, velocity).
struct Note {
  double beat, length;
  int note;
  double velocity;
};

// Mixes a sound into both channels at equal power: the squared gains add up to 1, so the centre,
// 0.5, gives about 0.71 on each side. pan runs from 0, left, to 1, right; outside that range a
// square root would be NaN.
void place(Mono& left, Mono& right, const Mono& sound, double startSeconds, double pan, bool wrap) {
  const size_t at = size_t(startSeconds * kRate);
  addInto(left, sound, at, std::sqrt(1 - pan), wrap);
  addInto(right, sound, at, std::sqrt(pan), wrap);
}

Tune theme() {
  // "灯台守の手紙": A minor at 80 beats a minute; two bars of intro, then eight bars that loop.
  const double beat = 60.0 / 80, bar = 4 * beat;
  // A beat is 0.75 s, so the intro lasts 6 s and the loop 24 s. Loop parts are placed with wrap
  // on; intro parts have it off, so whatever rings past the intro's end is dropped.
  Tune t{silence(2 * bar), silence(2 * bar), silence(8 * bar), silence(8 * bar)};
  const std::array<std::array<int, 3>, 8> chords = {{{57, 60, 64},
                                                     {53, 57, 60},
                                                     {48, 52, 55},
                                                     {55, 59, 62},
                                                     {57, 60, 64},
                                                     {53, 57, 60},
                                                     {55, 59, 62},
                                                     {52, 56, 59}}};
  for (int b = 0; b < 8; ++b) {
    const auto& c = chords[size_t(b)];
    // An arpeggio up and back down in eighth notes. The first chord gives 57, 64, 69, 72, 76, 72,
    // 69, 64.
    const int pattern[8] = {c[0],      c[2],      c[0] + 12, c[1] + 12,
                            c[2] + 12, c[1] + 12, c[0] + 12, c[2]};
    for (int e = 0; e < 8; ++e)
      place(t.loopLeft, t.loopRight, piano(midiHz(pattern[e]), beat * 0.9, 0.12 - 0.02 * (e % 2)),
            b * bar + e * beat / 2, 0.38, true);
    place(t.loopLeft, t.loopRight, bass(midiHz(c[0] - 12), bar, 0.22), b * bar, 0.5, true);
    place(t.loopLeft, t.loopRight, pad({c[0], c[1], c[2]}, bar, 0.09), b * bar, 0.5, true);
  }
  // Beats count from the loop's start. The last note runs from beat 28 to 32, exactly the eight
  // bars, and its release wraps to the beginning.
  const std::vector<Note> melody = {
      {0, 2, 76, 0.2},   {2, 1, 72, 0.17},  {3, 1, 74, 0.17},  {4, 3, 72, 0.2},   {7, 1, 69, 0.16},
      {8, 1, 67, 0.18},  {9, 1, 72, 0.18},  {10, 2, 76, 0.2},  {12, 4, 74, 0.19}, {16, 1, 76, 0.2},
      {17, 1, 81, 0.21}, {18, 1, 79, 0.19}, {19, 1, 76, 0.18}, {20, 2, 77, 0.2},  {22, 1, 76, 0.17},
      {23, 1, 72, 0.17}, {24, 1, 74, 0.18}, {25, 1, 71, 0.17}, {26, 1, 67, 0.16}, {27, 1, 71, 0.17},
      {28, 4, 71, 0.19}};
  for (const Note& n : melody)
    place(t.loopLeft, t.loopRight, piano(midiHz(n.note), n.length * beat, n.velocity),
          n.beat * beat, 0.6, true);
  // Intro: the pad swells on A minor, a few high notes fall like snow.
  place(t.introLeft, t.introRight, pad({45, 52, 57, 60, 64}, 2 * bar, 0.12), 0, 0.5, false);
  const std::vector<Note> intro = {
      {0, 2, 88, 0.07}, {2, 2, 84, 0.07}, {4, 2, 83, 0.07}, {6, 2, 79, 0.07}};
  for (const Note& n : intro)
    place(t.introLeft, t.introRight, piano(midiHz(n.note), n.length * beat, n.velocity),
          n.beat * beat, 0.7, false);
  return t;
}

Tune nightTheme() {
  // The lamp room: D minor at 66 beats a minute, a music box over a drone; one bar of intro.
  const double beat = 60.0 / 66, bar = 4 * beat;
  Tune t{silence(bar), silence(bar), silence(8 * bar), silence(8 * bar)};
  // The same notes as the first of each chord below; a change of harmony has to be made in both
  // tables.
  const int roots[8] = {50, 46, 43, 45, 50, 46, 48, 45};
  const std::array<std::array<int, 3>, 8> chords = {{{50, 53, 57},
                                                     {46, 50, 53},
                                                     {43, 46, 50},
                                                     {45, 49, 52},
                                                     {50, 53, 57},
                                                     {46, 50, 53},
                                                     {48, 52, 55},
                                                     {45, 49, 52}}};
  for (int b = 0; b < 8; ++b) {
    place(t.loopLeft, t.loopRight,
          pad({chords[size_t(b)][0], chords[size_t(b)][1], chords[size_t(b)][2]}, bar, 0.11),
          b * bar, 0.5, true);
    place(t.loopLeft, t.loopRight, bass(midiHz(roots[b] - 12), bar * 0.9, 0.2), b * bar, 0.5, true);
  }
  // One note per beat, 32 for the eight bars of four; the loop below counts on that length.
  const int box[] = {74, 77, 81, 79, 77, 74, 72, 69, 70, 74, 77, 74, 72, 70, 69, 73,
                     74, 77, 81, 84, 82, 81, 79, 77, 76, 79, 72, 76, 73, 76, 81, 76};
  for (int i = 0; i < 32; ++i)
    place(t.loopLeft, t.loopRight, musicBox(midiHz(box[i] + 12), i % 4 == 0 ? 0.14 : 0.1), i * beat,
          0.3 + 0.4 * (i % 3) / 2.0, true);
  place(t.introLeft, t.introRight, pad({38, 45, 50}, bar, 0.13), 0, 0.5, false);
  place(t.introLeft, t.introRight, musicBox(midiHz(86), 0.08), 2 * beat, 0.7, false);
  return t;
}

// ---- Effects ----

Mono normalised(Mono s, double peak) {
  // The tiny starting value keeps the division below defined when the buffer is all zeros.
  double m = 1e-9;
  for (double v : s) m = std::max(m, std::abs(v));
  for (double& v : s) v *= peak / m;
  return s;
}

// One breaker: the envelope climbs for 1.3 s and then dies away, and it drives the cutoff too,
// from 300 Hz up to 2900 Hz, so the wave is brightest when it is loudest.
Mono waves() {
  Noise n(1);
  Mono out = silence(4.2);
  Biquad lp = Biquad::lowPass(600, 0.6);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    const double env = t < 1.3 ? std::pow(t / 1.3, 2) : std::exp(-(t - 1.3) * 1.2);
    lp.retune(300 + 2600 * env, 0.6, false);
    out[i] = lp(n.white()) * env;
  }
  return normalised(out, 0.7);
}

// A creak of 0.9 s, a short gap, and from 1.0 s a thud made of a 70 Hz sine and low-passed noise.
Mono door() {
  Noise n(2);
  Mono out = silence(1.7);
  Biquad body = Biquad::bandPass(900, 6);
  double phase = 0;
  for (size_t i = 0; i < size_t(0.9 * kRate); ++i) {
    const double t = double(i) / kRate;
    const double pitch = 170 + 90 * std::sin(t * 7.1) + 40 * std::sin(t * 23.0) + 15 * n.white();
    // The phase is summed up in cycles because the pitch changes with every sample; pitch * t
    // would make the waveform jump.
    phase += pitch / kRate;
    const double saw = 2 * (phase - std::floor(phase)) - 1;
    out[i] +=
        body(saw * (0.5 + 0.5 * std::sin(t * 31))) * std::min(1.0, t / 0.05) * (1 - t / 0.9) * 3;
  }
  Biquad thud = Biquad::lowPass(180, 0.8);
  for (size_t i = size_t(1.0 * kRate); i < out.size(); ++i) {
    const double t = double(i) / kRate - 1.0;
    out[i] += (std::sin(2 * kPi * 70 * t) * 0.8 + thud(n.white()) * 1.5) * std::exp(-t * 14);
  }
  return normalised(out, 0.7);
}

// Partials at uneven ratios give the metallic tone, and the higher ones fade faster. The `+ k` in
// the phase keeps them from all starting at zero together.
Mono bell() {
  Noise n(3);
  Mono out = silence(5.5);
  const double f = 392;
  const double ratios[] = {0.5, 1.0, 1.19, 1.56, 2.0, 2.51, 2.66, 3.01};
  const double decays[] = {0.45, 0.7, 0.9, 1.1, 1.3, 1.8, 2.2, 2.6};
  for (int k = 0; k < 8; ++k)
    for (size_t i = 0; i < out.size(); ++i) {
      const double t = double(i) / kRate;
      out[i] +=
          std::sin(2 * kPi * f * ratios[k] * t + k) * std::exp(-t * decays[k]) / (1 + k * 0.4);
    }
  // A 20 ms burst of noise, fading in a straight line, is the stroke itself.
  for (size_t i = 0; i < size_t(0.02 * kRate); ++i)
    out[i] += n.white() * 0.4 * (1 - i / (0.02 * kRate));
  return normalised(out, 0.6);
}

Mono snowSteps() {
  Noise n(4);
  Mono out = silence(2.4);
  Biquad lp = Biquad::lowPass(2400, 0.7);
  for (int step = 0; step < 4; ++step) {
    // Steps start at 0.1, 0.65, 1.2 and 1.75 s, and the last ends at 1.97 s, inside the 2.4 s
    // buffer. The write below has no bounds check, so a fifth step, ending at 2.52 s, would need a
    // longer buffer.
    const size_t at = size_t((0.1 + step * 0.55) * kRate);
    for (size_t i = 0; i < size_t(0.22 * kRate); ++i) {
      const double t = double(i) / kRate;
      // About 22% of the noise samples pass at full strength and the rest at a quarter, which
      // makes the grain of the crunch.
      const double crackle = n.white() > 0.55 ? 1.0 : 0.25;
      out[at + i] += lp(n.white() * crackle) * std::exp(-t * 14) * std::min(1.0, t / 0.01);
    }
  }
  return normalised(out, 0.55);
}

Mono paper() {
  Noise n(5);
  Mono out = silence(1.2);
  Biquad bp = Biquad::bandPass(3500, 0.9);
  double level = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    // A new loudness is drawn every 400 samples, about 18 ms. Negative draws become 0, so roughly
    // half of the stretches are silent and the sound rustles instead of hissing evenly.
    if (i % 400 == 0) level = std::max(0.0, n.white()) * std::sin(kPi * t / 1.2);
    out[i] = bp(n.white()) * level;
  }
  return normalised(out, 0.5);
}

// A chime of a few partials.
Mono chime(const std::vector<std::pair<double, double>>& notes, double seconds, double peak) {
  Mono out = silence(seconds);
  // Each pair is a frequency and its start in seconds. A note rings to the end of the buffer under
  // the later ones, and one starting past the end adds nothing.
  for (auto [hz, at] : notes)
    for (size_t i = size_t(at * kRate); i < out.size(); ++i) {
      const double t = double(i) / kRate - at;
      out[i] += (std::sin(2 * kPi * hz * t) + 0.3 * std::sin(4 * kPi * hz * t)) * std::exp(-t * 9) *
                std::min(1.0, t / 0.003);
    }
  return normalised(out, peak);
}

Mono swish(double seconds, double from, double to) {
  Noise n(6);
  Mono out = silence(seconds);
  Biquad bp = Biquad::bandPass(from, 1.5);
  for (size_t i = 0; i < out.size(); ++i) {
    // Here t is the fraction of the whole length, not seconds, so the sweep and the sine envelope
    // fit any duration.
    const double t = double(i) / out.size();
    bp.retune(from + (to - from) * t, 1.5, true);
    out[i] = bp(n.white()) * std::sin(kPi * t);
  }
  return normalised(out, 0.35);
}

// A loop made seamless: each ambience is generated a second longer and its end is faded over
// its start.
Mono seamless(Mono long_, double seconds) {
  // The input must be longer than `seconds`, or the unsigned subtraction wraps round. The surplus
  // is the fade, which must not exceed n: wind() passes 10 s for 9 s and so fades over 1 s.
  const size_t n = size_t(seconds * kRate), fade = long_.size() - n;
  Mono out(long_.begin(), long_.begin() + long(n));
  for (size_t i = 0; i < fade; ++i) {
    const double a = double(i) / fade;
    // At i = 0 the result is long_[n], the sample that followed the last one kept, so the jump
    // back continues the sound. The square-root weights keep the power of unrelated noise steady
    // through the fade.
    out[i] = out[i] * std::sqrt(a) + long_[n + i] * std::sqrt(1 - a);
  }
  return out;
}

Mono wind() {
  Noise n(7);
  const double seconds = 9;
  Mono out = silence(seconds + 1);
  Biquad low = Biquad::bandPass(400, 0.8), whistle = Biquad::bandPass(900, 12);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    // The periods of 4.5 s and 1.8 s fit 2 and 5 times into the 9 s loop, so the gusts meet
    // themselves at the seam; a new length or period should keep whole cycles. The value stays
    // between 0.1 and 1.
    const double gust =
        0.55 + 0.3 * std::sin(2 * kPi * t / 4.5) + 0.15 * std::sin(2 * kPi * t / 1.8 + 1);
    low.retune(300 + 400 * gust, 0.8, true);
    whistle.retune(700 + 500 * gust, 12, true);
    const double w = n.white();
    out[i] = (low(w) * 1.0 + whistle(w) * 0.5) * gust;
  }
  // Levels are set after the crossfade, since mixing the two ends can change the peak.
  return normalised(seamless(out, seconds), 0.5);
}

Mono seaAmbience() {
  Noise n(8);
  const double seconds = 10;
  Mono out = silence(seconds + 1);
  Biquad lp = Biquad::lowPass(500, 0.6);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    // The 5 s period fits twice into the 10 s loop. Cubing narrows the crests and lengthens the
    // lulls, and the value stays between 0.35 and 1.
    const double swell = 0.35 + 0.65 * std::pow(0.5 + 0.5 * std::sin(2 * kPi * t / 5.0 - 1.2), 3);
    lp.retune(250 + 1500 * swell, 0.6, false);
    out[i] = lp(n.white()) * swell;
  }
  return normalised(seamless(out, seconds), 0.5);
}

// ---- Output ----

bool writeIfChanged(const fs::path& path, const zorvel::Bytes& bytes) {
  {
    // A file with the same content is not touched, so its time stamp stays and later build steps
    // see no change. One that cannot be opened counts as new.
    std::ifstream in(path, std::ios::binary);
    if (in) {
      zorvel::Bytes old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (old == bytes) return true;
    }
  }
  fs::create_directories(path.parent_path());
  // Written beside the target and then renamed over it, so a failed write leaves the old file
  // whole. The block closes the stream before the rename.
  const fs::path tmp = path.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) return false;
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  return !ec;
}

// Full scale is 32000, a little under the 16-bit limit. The clamp comes first so that the cast
// cannot overflow; 0.7 becomes 22400.
int16_t sample(double v) { return int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32000)); }

// Does no scaling of its own; the effects arrive already brought to their peak by normalised().
bool writeMono(const fs::path& path, const Mono& s) {
  zorvel::WavSound w;
  w.channels = 1;
  w.sampleRate = kRate;
  for (double v : s) w.samples.push_back(sample(v));
  return writeIfChanged(path, zorvel::writeWav(w));
}

bool writeMusic(const fs::path& dir, const std::string& name, Tune t, double wet) {
  // The loop start counts stereo frames, not interleaved values: theme(), with 6 s of intro,
  // writes 132300.
  const size_t loopStart = t.introLeft.size();
  Stereo s = finish(t, wet);
  // One peak for both channels and both sections keeps the stereo balance and the step from intro
  // to loop as they were mixed.
  double peak = 1e-9;
  for (size_t i = 0; i < s.size(); ++i)
    peak = std::max({peak, std::abs(s.left[i]), std::abs(s.right[i])});
  zorvel::WavSound w;
  w.channels = 2;
  w.sampleRate = kRate;
  for (size_t i = 0; i < s.size(); ++i) {
    w.samples.push_back(sample(s.left[i] / peak * 0.8));
    w.samples.push_back(sample(s.right[i] / peak * 0.8));
  }
  const std::string loop = std::to_string(loopStart) + "\n";
  // The loop file is written only once the sound itself has succeeded.
  return writeIfChanged(dir / (name + ".wav"), zorvel::writeWav(w)) &&
         writeIfChanged(dir / (name + ".loop"), zorvel::Bytes(loop.begin(), loop.end()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: demo_sounds OUT_DIR\n");
    return 2;
  }
  const fs::path out = argv[1];
  bool ok = writeMusic(out / "zr_bgm", "M01", theme(), 0.22) &&
            writeMusic(out / "zr_bgm", "M02", nightTheme(), 0.3);
  const fs::path se = out / "zr_se0", loops = out / "zr_se2";
  // The file name without its extension, and the function that makes the sound. Those that need
  // arguments are wrapped in lambdas.
  const std::vector<std::pair<std::string, std::function<Mono()>>> effects = {
      {"SE01", waves},
      {"SE02", door},
      {"SE03", bell},
      {"SE04", snowSteps},
      {"SE05", paper},
      // The engine's own sounds: decision, a choice appearing, the save and load lists, the
      // configuration screen, the backlog.
      {"SSE01",
       [] {
         return chime({{1318.5, 0}, {1975.5, 0.05}}, 0.45, 0.45);
       }},
      {"SSE02",
       [] {
         return chime({{659.3, 0}, {880, 0.09}}, 0.5, 0.35);
       }},
      {"SSE05",
       [] {
         return chime({{880, 0}, {1108.7, 0.07}, {1318.5, 0.14}}, 0.6, 0.4);
       }},
      {"SSE06",
       [] {
         return chime({{1318.5, 0}, {1108.7, 0.07}, {880, 0.14}}, 0.6, 0.4);
       }},
      {"SSE07",
       [] {
         return chime({{987.8, 0}}, 0.35, 0.35);
       }},
      {"SSE09", [] { return swish(0.35, 1200, 4000); }},
  };
  // `ok` stands on the right of && so that each effect is still made after an earlier failure,
  // while the failure is kept for the exit code.
  for (const auto& [name, make] : effects) ok = writeMono(se / (name + ".wav"), make()) && ok;
  ok = writeMono(loops / "SEL01.wav", wind()) && ok;
  ok = writeMono(loops / "SEL02.wav", seaAmbience()) && ok;
  if (!ok) std::fprintf(stderr, "demo_sounds: cannot write into %s\n", out.string().c_str());
  return ok ? 0 : 1;
}

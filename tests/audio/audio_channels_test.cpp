// The eight channels, the music stream and the audio commands over the headless mixer: what is
// heard is checked in the recording of the mix.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio/audio_game.h"
#include "base/log_hook.h"
#include "formats/wady_stream.h"
#include "host/engine.h"
#include "platform/event_script.h"
#include "platform/headless/headless_platform.h"
#include "script/commands/commands.h"
#include "support/test_support.h"

namespace zorvel {
namespace {

using test::AudioGame;
using test::toneLevel;

constexpr int kRate = SoundMixer::kDefaultRate;

class AudioChannels : public ::testing::Test {
 protected:
  // Voices V1 (300 Hz, 0.5 s), V1X (400 Hz), SAMPLECV and BOTH (300 Hz); effects E1 (1000 Hz,
  // 1 s), E2 (1500 Hz), BOTH (1000 Hz), SEH2A, SEH4LOOP1_2 and LOOP (2000 Hz, looping); music
  // M01 (500 Hz), M02 (700 Hz), M100 in the WADY archive and M04 (Ogg, 600 Hz).
  // Made once for the suite: encoding the sounds takes longer than playing them.
  static void SetUpTestSuite() {
    test::TempDir work;
    auto v1 = test::toneOgg(work.path(), "v1", 300, 0.5);
    auto v1x = test::toneOgg(work.path(), "v1x", 400, 0.5);
    auto m04 = test::toneOgg(work.path(), "m04", 600, 2.0, 44100, 2);
    if (!v1 || !v1x || !m04) return;
    auto music1 = test::toneSamples(500, 6.0, 2, kRate, 9000);
    // A second voice in the right channel, so the stream's stereo order shows.
    auto right = test::toneSamples(250, 6.0, 1, kRate, 6000);
    for (size_t f = 0; f < right.size(); ++f) music1[2 * f + 1] = right[f];
    game_ = new AudioGame;
    AudioGame& game = *game_;
    game.script("_config", test::audioConfig()).script("main", "\n");
    game.add(ArchiveId::Ogg1, "V1", *v1).add(ArchiveId::Ogg1, "V1X", *v1x);
    game.add(ArchiveId::Ogg1, "SAMPLECV", *v1).add(ArchiveId::Ogg1, "BOTH", *v1);
    game.add(ArchiveId::Se0, "E1", test::toneEffect(1000, 1.0));
    game.add(ArchiveId::Se1, "E2", test::toneEffect(1500, 1.0));
    game.add(ArchiveId::Se0, "BOTH", test::toneEffect(1000, 1.0));
    game.add(ArchiveId::Se0, "SEH2A", test::toneEffect(1000, 1.0));
    game.add(ArchiveId::Se2, "LOOP", test::toneEffect(2000, 0.25));
    game.add(ArchiveId::Se2, "SEH4LOOP1_2", test::toneEffect(2000, 0.25));
    game.add(ArchiveId::Bgm, "M01", test::byteMusic(music1, 2, kRate, 2 * kRate));
    game.add(ArchiveId::Bgm, "M02",
             test::byteMusic(test::toneSamples(700, 5.0, 2, kRate, 9000), 2, kRate, 0));
    game.add(ArchiveId::Bgm, "M100",
             test::byteMusic(test::toneSamples(800, 5.0, 1, 22050, 9000), 1, 22050, 0));
    game.add(ArchiveId::Ogm, "M04", *m04);
    // Damaged sounds: bytes of no format, a voice garbled in its middle, an effect and a music
    // stream cut short.
    Bytes garbage(400);
    uint32_t x = 7;
    for (uint8_t& b : garbage) b = uint8_t((x = x * 1103515245u + 12345u) >> 24);
    Bytes holed = *v1;
    for (size_t i = holed.size() * 9 / 10; i < holed.size() * 9 / 10 + 32; ++i) holed[i] ^= 0x5A;
    Bytes cutEffect = test::toneEffect(1000, 1.0);
    cutEffect.resize(cutEffect.size() / 3);
    Bytes cutMusic = test::byteMusic(test::toneSamples(700, 5.0, 2, kRate, 9000), 2, kRate, 0);
    cutMusic.resize(cutMusic.size() / 3);
    game.add(ArchiveId::Ogg2, "BADV", garbage).add(ArchiveId::Ogg3, "HOLEV", holed);
    game.add(ArchiveId::Se1, "BADE", garbage).add(ArchiveId::Se0, "CUTE", cutEffect);
    game.add(ArchiveId::Se2, "BADLOOP", garbage);
    game.add(ArchiveId::Bgm, "M07", garbage).add(ArchiveId::Bgm, "M08", cutMusic);
    game.add(ArchiveId::Ogm, "M09", garbage);
  }
  static void TearDownTestSuite() {
    delete game_;
    game_ = nullptr;
  }

  void SetUp() override {
    if (!game_) GTEST_SKIP() << "oggenc is not available";
    game_->write(dir / "game");
    HeadlessOptions ho;
    ho.recordSound = true;
    platform = std::make_unique<HeadlessPlatform>(std::move(ho));
    engine = std::make_unique<Engine>(
        *platform, EngineOptions{dir / "game", dir / "game", dir / "settings.ini"});
    ASSERT_TRUE(engine->startUp());
    engine->audio.initSound();
    ASSERT_TRUE(engine->audio.soundAvailable());
  }

  Audio& audio() { return engine->audio; }
  CommandContext& commands() { return engine->commandContext(); }
  void advance(uint32_t ms) { platform->sleep(ms); }
  // Timer ticks as the engine's timer runs them for the audio subsystem.
  void ticks(int n) {
    for (int i = 0; i < n; ++i) {
      platform->sleep(55);
      audio().housekeeping();
    }
  }
  size_t nowFrame() const { return platform->recordedSound().size() / 2; }
  // How loud `hz` is in the last `ms` milliseconds.
  double recent(double hz, uint32_t ms = 100) const {
    size_t n = size_t(ms) * kRate / 1000;
    return toneLevel(platform->recordedSound(), nowFrame() - n, n, hz, kRate);
  }

  static inline AudioGame* game_ = nullptr;
  test::TempDir dir;
  std::unique_ptr<HeadlessPlatform> platform;
  std::unique_ptr<Engine> engine;
};

TEST_F(AudioChannels, NamesGoToTheirChannelsInArchiveOrder) {
  struct Case {
    const char* name;
    bool voicesOn, effectsOn;
    int result, channel;
    double hz;
  } cases[] = {
      {"V1", true, true, 0, kVoiceChannel, 300},
      {"both", true, true, 0, kVoiceChannel, 300},     // a voice archive comes first
      {"BOTH", false, true, 0, kEffectChannel, 1000},  // voices off: the effect of that name
      {"E2", true, true, 0, kEffectChannel, 1500},
      {"LOOP", true, true, 0, kLoopEffectChannel, 2000},
      {"E1", true, false, 1, -1, 0},  // effects off
      {"V1", false, false, 1, -1, 0},
      {"NOSUCH", true, true, 1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    audio().stopAllChannels();
    engine->settings.voicesEnabled = c.voicesOn;
    engine->settings.effectsEnabled = c.effectsOn;
    EXPECT_EQ(audio().playSound(c.name), c.result);
    for (int ch = 0; ch < kSoundChannelCount; ++ch)
      EXPECT_EQ(audio().channelFilled(ch), ch == c.channel) << "channel " << ch;
    advance(200);
    if (c.channel == kLoopEffectChannel) {
      EXPECT_EQ(audio().loopEffectName(), "LOOP");
    }
    if (c.channel >= 0) {
      EXPECT_GT(recent(c.hz), 8000);
      EXPECT_TRUE(audio().channelPlaying(c.channel));
    } else {
      EXPECT_LT(recent(300) + recent(1000), 50);
    }
  }
  engine->settings.effectsEnabled = 1;
  audio().playSound("loop");
  advance(1000);  // four times its length: it loops
  EXPECT_GT(recent(2000), 8000);
  audio().stopLoopEffect();
  EXPECT_EQ(audio().loopEffectName(), "");
  EXPECT_FALSE(audio().channelFilled(kLoopEffectChannel));
}

TEST_F(AudioChannels, SecondEffectCutsTheFirstAndAVoicePlaysBesideIt) {
  audio().playSound("E1");
  advance(300);
  EXPECT_GT(recent(1000), 8000);
  audio().playSound("E2");
  advance(200);
  EXPECT_LT(recent(1000), 50);
  EXPECT_GT(recent(1500), 8000);
  audio().playSound("V1");
  advance(200);
  EXPECT_GT(recent(1500), 8000);
  EXPECT_GT(recent(300), 8000);
  // The voice (0.5 s) ends first; the effect still counts as speaking until it ends too.
  advance(340);
  EXPECT_FALSE(audio().channelPlaying(kVoiceChannel));
  EXPECT_TRUE(audio().isVoicePlaying());
  advance(300);
  EXPECT_FALSE(audio().isVoicePlaying());
  EXPECT_TRUE(audio().channelFilled(kEffectChannel));  // a finished sound stays in its channel
}

TEST_F(AudioChannels, VoiceIsPlayingExactlyAsLongAsItSounds) {
  audio().playSound("V1");
  advance(495);
  EXPECT_TRUE(audio().isVoicePlaying());
  EXPECT_GT(recent(300, 50), 8000);
  advance(10);
  EXPECT_FALSE(audio().isVoicePlaying());
  advance(100);
  EXPECT_LT(recent(300, 90), 50);
  audio().playSound("V1");
  audio().stopVoice();
  EXPECT_FALSE(audio().channelFilled(kVoiceChannel));
}

TEST_F(AudioChannels, GroupLevelsAndMasterLevelReachTheMix) {
  engine->settings.effectVolume = -600;  // half the amplitude
  audio().playSound("E1");
  advance(200);
  EXPECT_NEAR(recent(1000), 12000 * 0.501, 250);
  engine->settings.effectVolume = 0;
  audio().applyVolumes();
  advance(200);
  EXPECT_NEAR(recent(1000), 12000, 250);
  audio().setMasterVolume(-2000);
  advance(200);
  EXPECT_NEAR(recent(1000), 1200, 50);
  // The panic screen: all but silent, and back to exactly the level before.
  audio().pauseSound();
  EXPECT_EQ(platform->sound().masterVolume(), kPausedMasterLevel);
  ticks(2);  // the timer leaves a paused level alone
  EXPECT_EQ(platform->sound().masterVolume(), kPausedMasterLevel);
  EXPECT_LT(recent(1000), 2);
  audio().resumeSound();
  EXPECT_EQ(platform->sound().masterVolume(), -2000);
  ticks(1);
  EXPECT_EQ(platform->sound().masterVolume(), -2000);
}

TEST_F(AudioChannels, OnlyTheOwnWindowsStartSounds) {
  platform->setFocused(false);
  EXPECT_EQ(audio().playSound("E1"), 0);
  EXPECT_FALSE(audio().channelFilled(kEffectChannel));
  EXPECT_EQ(audio().playSound("SAMPLECV"), 0);  // the settings dialog's voice test
  EXPECT_TRUE(audio().channelFilled(kVoiceChannel));
  // Without DirectSoundGlobal the game is silent while in the background.
  ticks(1);
  EXPECT_EQ(platform->sound().masterVolume(), -10000);
  engine->settings.soundInBackground = 1;
  ticks(1);
  EXPECT_EQ(platform->sound().masterVolume(), 0);

  // A music start is put off and retried three ticks later, as often as needed.
  musicCommand(commands(), "1");
  EXPECT_EQ(engine->vars.s(5), 1);
  EXPECT_FALSE(audio().musicStreaming());
  for (int i = 0; i < 3; ++i) audio().deferredMusicTick();
  EXPECT_FALSE(audio().musicStreaming());
  EXPECT_EQ(audio().deferredTrack(), 1);
  platform->setFocused(true);
  audio().deferredMusicTick();
  audio().deferredMusicTick();
  EXPECT_FALSE(audio().musicStreaming());
  audio().deferredMusicTick();
  EXPECT_TRUE(audio().musicStreaming());
  EXPECT_EQ(audio().deferredTrack(), 0);
}

// A dialog that starts an effect when it is answered, as the list dialogs do with their sounds.
class SoundingDialog final : public ModalDialog {
 public:
  SoundingDialog(std::string kind, Audio& audio) : kind_(std::move(kind)), audio_(audio) {}
  std::string_view kind() const override { return kind_; }
  bool answer(std::string_view) override {
    audio_.stopAllChannels();
    audio_.playSound("E1");
    started = audio_.channelFilled(kEffectChannel);
    closed_ = true;
    return true;
  }
  bool closed() const override { return closed_; }
  bool started = false;

 private:
  std::string kind_;
  Audio& audio_;
  bool closed_ = false;
};

TEST_F(AudioChannels, TheSaveAndLoadListMayStartSoundsOtherDialogsMayNot) {
  HeadlessOptions ho;
  ho.events = parseEventScript("10 answer ok\n20 answer ok\n").events;
  HeadlessPlatform p(std::move(ho));
  Engine e(p, EngineOptions{dir / "game", dir / "game", dir / "settings3.ini"});
  ASSERT_TRUE(e.startUp());
  e.audio.initSound();
  SoundingDialog list("saveload", e.audio), other("name", e.audio);
  p.runModal(list);
  p.runModal(other);
  EXPECT_TRUE(list.started);
  EXPECT_FALSE(other.started);
}

TEST_F(AudioChannels, MusicStreamsThroughItsLoopPointWithoutAGap) {
  // M01: 6 s of stereo with its loop at 2 s. Over 15 s the stream wraps three times; at full
  // level the mix must be the stream's own decoding, sample for sample, and re-requesting the
  // same track must not restart it.
  auto file = engine->archives.findMusic("M01");
  ASSERT_TRUE(file);
  auto bytes = engine->archives.read(*file);
  ASSERT_TRUE(bytes);
  auto reference = WadyStream::open(*bytes);
  ASSERT_TRUE(reference);
  Bytes expected(size_t(15) * kRate * 4);
  reference->decode(expected);
  EXPECT_EQ(reference->wraps(), 3u);

  advance(10);
  const size_t onset = nowFrame();
  musicCommand(commands(), "1");
  EXPECT_EQ(engine->vars.s(3), 1);
  EXPECT_EQ(engine->vars.s(5), 1);
  ticks(100);
  musicCommand(commands(), "1");  // already playing
  ticks(180);
  const auto& rec = platform->recordedSound();
  ASSERT_GE(rec.size() / 2, onset + 15 * size_t(kRate));
  size_t mismatches = 0, first = 0;
  for (size_t i = 0; i < 15 * size_t(kRate) * 2; ++i) {
    int16_t want = int16_t(loadU16(expected.data() + 2 * i));
    if (rec[onset * 2 + i] != want && mismatches++ == 0) first = i / 2;
  }
  EXPECT_EQ(mismatches, 0u) << "first at frame " << first;
}

TEST_F(AudioChannels, FadeOfStep100FromMinus500StopsOnThe25thTick) {
  engine->settings.musicVolume = -500;
  musicCommand(commands(), "1");
  ticks(3);
  EXPECT_EQ(audio().musicLevel(), -500);
  musicCommand(commands(), "-100");
  EXPECT_EQ(engine->vars.s(3), 0);
  EXPECT_EQ(engine->vars.s(5), 0);  // at once
  EXPECT_EQ(audio().fadeLevel(), -501);
  int tick = 0;
  while (audio().musicStreaming() && tick < 100) {
    ticks(1);
    ++tick;
    if (tick == 24) {
      EXPECT_EQ(audio().musicLevel(), -2901);
    }
  }
  EXPECT_EQ(tick, 25);
  EXPECT_FALSE(audio().channelFilled(kMusicStreamChannel));
  EXPECT_EQ(audio().fadeLevel(), 0);
  advance(100);
  EXPECT_LT(recent(500), 2);
}

// Fade steps at the end of the int range ("music -2147483648", or a loaded game whose S005 is
// INT_MIN, which restarts the music with that number) stop the music on the next tick, from the
// lowest music level a settings file can hold as well.
TEST_F(AudioChannels, TheLargestFadeStepsStopTheMusicOnTheNextTick) {
  for (const int level : {-10000, INT32_MIN}) {
    for (const std::string& step :
         {std::to_string(INT32_MIN), std::to_string(-INT32_MAX), std::string("-99999999999")}) {
      SCOPED_TRACE(step + " from " + std::to_string(level));
      engine->settings.musicVolume = level;
      musicCommand(engine->commandContext(), "1");
      ticks(2);
      ASSERT_TRUE(audio().musicStreaming());
      musicCommand(engine->commandContext(), step);
      EXPECT_EQ(engine->vars.s(5), 0);
      ticks(1);
      EXPECT_FALSE(audio().musicStreaming());
      EXPECT_EQ(audio().fadeLevel(), 0);
    }
  }
}

TEST_F(AudioChannels, MusicCommandFollowsTheRequestAndTheSwitch) {
  musicCommand(commands(), "1");
  ticks(4);
  EXPECT_GT(recent(500), 4000);
  musicCommand(commands(), "2");  // a different track switches
  ticks(4);
  EXPECT_LT(recent(500), 50);
  EXPECT_GT(recent(700), 4000);
  EXPECT_EQ(engine->vars.s(5), 2);

  // Music off: a request stops the music, keeps S003 and leaves S005 at 0; restarting with
  // the switch on plays the request.
  engine->settings.bgmEnabled = 0;
  musicCommand(commands(), "1");
  EXPECT_EQ(engine->vars.s(3), 1);
  EXPECT_EQ(engine->vars.s(5), 0);
  EXPECT_FALSE(audio().musicStreaming());
  engine->settings.bgmEnabled = 1;
  audio().restartMusic();
  EXPECT_EQ(engine->vars.s(3), 1);
  EXPECT_EQ(engine->vars.s(5), 1);
  ticks(4);
  EXPECT_GT(recent(500), 4000);

  // Three digits name "M100"; a track only the Ogg archive holds loops on channel 5, and the
  // stream's "music 0" leaves it playing beside.
  musicCommand(commands(), "100");
  ticks(4);
  EXPECT_GT(recent(800), 4000);
  musicCommand(commands(), "4");
  EXPECT_TRUE(audio().channelFilled(kDecodedMusicChannel));
  ticks(60);  // past its 2 s: it loops
  EXPECT_GT(recent(600), 4000);
  EXPECT_GT(recent(800), 4000);
  musicCommand(commands(), "0");
  EXPECT_FALSE(audio().musicStreaming());
  ticks(2);
  EXPECT_GT(recent(600), 4000);
  audio().stopMusic();
  EXPECT_FALSE(audio().channelFilled(kDecodedMusicChannel));
  // A track no archive holds plays nothing.
  musicCommand(commands(), "9");
  EXPECT_FALSE(audio().musicStreaming());
  EXPECT_EQ(engine->vars.s(5), 9);
}

// A damaged sound is the game author's to mend: one warning names the entry and its archive.
TEST_F(AudioChannels, DamagedSoundsWarnNamingTheEntry) {
  std::vector<std::string> warnings;
  setLogHook([&](LogLevel level, const std::string& text) {
    if (level <= LogLevel::Warn) warnings.push_back(text);
  });
  struct Case {
    const char* play;  // "cv NAME", "se NAME", "seloop NAME" or "music N"
    const char* entry;
    const char* archive;
    const char* what;
  } cases[] = {
      {"cv BADV", "voice \"BADV\"", "zr_ogg2.zrv", "no Ogg Vorbis"},
      {"cv HOLEV", "voice \"HOLEV\"", "zr_ogg3.zrv", "damaged"},
      {"se BADE", "effect \"BADE\"", "zr_se1.zrv", "no WADY"},
      {"se CUTE", "effect \"CUTE\"", "zr_se0.zrv", "ends before"},
      {"seloop BADLOOP", "effect \"BADLOOP\"", "zr_se2.zrv", "no WADY"},
      {"music 7", "music \"M07\"", "zr_bgm.zrv", "no WADY"},
      {"music 8", "music \"M08\"", "zr_bgm.zrv", "ends before"},
      {"music 9", "music \"M09\"", "zr_ogm.zrv", "no Ogg Vorbis"},
      {"cv V1", nullptr, nullptr, nullptr},
      {"se E1", nullptr, nullptr, nullptr},
      {"music 1", nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.play);
    warnings.clear();
    const std::string_view play = c.play;
    const std::string_view arg = play.substr(play.find(' ') + 1);
    if (play.starts_with("cv ")) cvCommand(engine->commandContext(), arg);
    if (play.starts_with("se ")) seCommand(engine->commandContext(), arg);
    if (play.starts_with("seloop ")) seloopCommand(engine->commandContext(), arg);
    if (play.starts_with("music ")) musicCommand(engine->commandContext(), arg);
    if (!c.entry) {
      EXPECT_TRUE(warnings.empty()) << warnings.front();  // a sound in order says nothing
      continue;
    }
    EXPECT_EQ(warnings.size(), 1u);
    if (warnings.empty()) continue;
    EXPECT_NE(warnings[0].find(c.entry), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(c.archive), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(c.what), std::string::npos) << warnings[0];
  }
  setLogHook(nullptr);
}

TEST_F(AudioChannels, EffectCommandsApplyTheirSwitches) {
  engine->settings.effectCategories[2] = 0;
  seCommand(commands(), "seh2a");
  EXPECT_FALSE(audio().channelFilled(kEffectChannel));
  engine->settings.effectCategories[2] = 1;
  seCommand(commands(), "seh2a");
  EXPECT_TRUE(audio().channelFilled(kEffectChannel));
  audio().stopAllChannels();

  // While skipping, EFX_CUT drops one-shot effects but not looping ones.
  engine->wait.skipMode = SkipMode::On;
  seCommand(commands(), "E1");
  EXPECT_FALSE(audio().channelFilled(kEffectChannel));
  engine->settings.skipCutsEffects = 0;
  seCommand(commands(), "E1");
  EXPECT_TRUE(audio().channelFilled(kEffectChannel));
  engine->settings.skipCutsEffects = 1;
  seloopCommand(commands(), "LOOP");
  EXPECT_EQ(audio().loopEffectName(), "LOOP");
  engine->wait.skipMode = SkipMode::Off;

  // Category 4 loops take their level variant: character 9 picks SE_LVL0, which raises
  // character 11 from '0' to '2'.
  engine->settings.loopEffectLevels[0] = 2;
  seloopCommand(commands(), "seh4loop1_0");
  EXPECT_EQ(audio().loopEffectName(), "SEH4LOOP1_2");
  seoffCommand(commands(), "");
  EXPECT_EQ(audio().loopEffectName(), "");
  EXPECT_FALSE(audio().channelFilled(kLoopEffectChannel));
}

TEST_F(AudioChannels, VoiceCommandPrefersTheVariantForChangedNames) {
  cvCommand(commands(), "V1");
  EXPECT_EQ(audio().lastVoice(), "V1");
  advance(200);
  EXPECT_GT(recent(300), 8000);
  engine->vars.setS(6, 1);
  cvCommand(commands(), "V1");
  EXPECT_EQ(audio().lastVoice(), "V1X");
  advance(200);
  EXPECT_GT(recent(400), 8000);
  EXPECT_LT(recent(300), 50);
  // No variant: the name itself; while skipping nothing plays but the name is kept.
  audio().stopVoice();
  engine->wait.skipMode = SkipMode::On;
  cvCommand(commands(), "V1X");
  EXPECT_FALSE(audio().channelFilled(kVoiceChannel));
  EXPECT_EQ(audio().lastVoice(), "V1X");
  engine->wait.skipMode = SkipMode::Off;
  audio().replayLastVoice();
  advance(100);
  EXPECT_GT(recent(400, 90), 8000);
  // wait_v_end holds the script only where there is a sound output.
  EXPECT_EQ(waitVEndCommand(commands(), ""), CommandResult::EndStep);
  EXPECT_TRUE(engine->wait.voiceEndWait);
}

TEST_F(AudioChannels, WithoutADeviceEverythingIsSilentAndTheGameRunsOn) {
  // A second engine whose sound device never opened.
  HeadlessPlatform quiet(HeadlessOptions{});
  Engine silent(quiet, EngineOptions{dir / "game", dir / "game", dir / "settings2.ini"});
  ASSERT_TRUE(silent.startUp());
  silent.host.soundDevice = false;
  Audio& a = silent.audio;
  EXPECT_EQ(a.playSound("V1"), 0);
  EXPECT_EQ(musicCommand(silent.commandContext(), "1"), CommandResult::GoOn);
  EXPECT_EQ(silent.vars.s(5), 1);
  EXPECT_EQ(seCommand(silent.commandContext(), "E1"), CommandResult::GoOn);
  EXPECT_EQ(seloopCommand(silent.commandContext(), "LOOP"), CommandResult::GoOn);
  EXPECT_EQ(cvCommand(silent.commandContext(), "V1"), CommandResult::GoOn);
  EXPECT_EQ(waitVEndCommand(silent.commandContext(), ""), CommandResult::EndStep);
  EXPECT_FALSE(silent.wait.voiceEndWait);
  a.housekeeping();
  a.pauseSound();
  a.resumeSound();
  for (int ch = 0; ch < kSoundChannelCount; ++ch) EXPECT_FALSE(a.channelFilled(ch));
  EXPECT_FALSE(a.isVoicePlaying());
  EXPECT_FALSE(a.musicStreaming());
}

}  // namespace
}  // namespace zorvel

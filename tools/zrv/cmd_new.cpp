// zrv new: a small game to start from, playable at once: its definition, a title menu, one
// scene with a character, a choice and music, and the system pictures the window and the choices
// are drawn with.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "art/font_file.h"
#include "art/system_pictures.h"
#include "base/files.h"
#include "base/png_io.h"
#include "base/sjis.h"
#include "commands.h"
#include "formats/wav_file.h"
#include "game_build.h"
#include "new_game_pictures.h"

namespace zrv {

using zorvel::ByteView;
using zorvel::WavSound;

namespace {

// Writes a starter source tree that zrv build can turn into a game: generated scripts, painted
// pictures and a synthesized piece of music. cmdNew checks the title and the target folder first,
// then makes the pictures in memory and writes everything through put, stopping at the first
// failure. The parts refer to each other by name and size: the scripts chain main and scene1 and
// call up pictures and track 1, and the definition repeats the measures of the painted window and
// click mark. A change to one usually needs a change to its partner. A missing font costs
// lettering but does not stop the command.
constexpr const char* kNewHelp =
    "usage: zrv new [--title TEXT] [--font FILE] DIR\n"
    "Writes the source tree of a small playable game into DIR (a new or empty folder):\n"
    "  zr_data/_config.txt   the game's definition: title, window, text layout, speakers\n"
    "  zr_data/main.txt      the title menu (start, continue, quit)\n"
    "  zr_data/stitle.txt    what the menu's return to the title runs: the title again\n"
    "  zr_data/scene1.txt    one scene: background, music, a character who speaks, a choice\n"
    "  zr_gra/               the title and scene pictures, the character B01 with its mask M01,\n"
    "                        and the system pictures of the message window (sys_tw1), the\n"
    "                        choices (sys_sw, sys_sw2, sys_sw_m1, sys_sw_m1om), the\n"
    "                        click-wait mark (sys_clickw), the quick buttons (sys_qbtn), the\n"
    "                        auto-mode gauge (sys_autobar, sys_auto) and the backlog's scroll\n"
    "                        bar (sys_bl_bar, sys_bl_cur)\n"
    "  zr_bgm/M01.wav        the music of track 1\n"
    "Then: zrv build DIR GAME_DIR && zorvel GAME_DIR\n"
    "--title TEXT  the game's title (default: 新しい物語), shown on the title screen and as\n"
    "              the window's caption\n"
    "--font FILE   the font the title and the quick buttons are lettered with (default:\n"
    "              Japanese serif and sans-serif fonts that fontconfig finds)\n";

// Samples per second. It sets the length of the buffers and the pitch of the notes as well as the
// rate stored in the sound, so the three must keep using this one value.
constexpr int kRate = 22050;

// A quiet loop of eight bars: a soft chord under an arpeggio, each note with its own decay.
WavSound templateMusic() {
  // At half a second a beat, 8 bars of 4 beats last 16 seconds, which makes 352800 frames per
  // channel.
  const double beat = 0.5;  // seconds
  const int bars = 8, beatsPerBar = 4;
  const size_t frames = size_t(kRate * beat * bars * beatsPerBar);
  std::vector<float> left(frames), right(frames);
  // I – vi – IV – V, twice, as semitones above A3.
  const int roots[] = {3, 0, -4, -2, 3, 0, -4, -2};
  const int shape[] = {0, 4, 7, 12, 7, 4, 7, 4};
  // Equal temperament around 220 Hz: 12 semitones up doubles the frequency, and the root 3 gives
  // about 261.6 Hz.
  const auto hz = [](double semitones) { return 220.0 * std::pow(2.0, semitones / 12); };
  // Mixes one note into both channels by adding to what is there, so notes may overlap. The start
  // must lie inside the piece, because frames - first is unsigned and would wrap around.
  const auto note = [&](double start, double length, double freq, float gain, float pan) {
    const size_t first = size_t(start * kRate);
    // Cuts a note off at the end of the buffer. The last arpeggio note starts at 15.75 s, so of
    // its 1.6 s only the final 0.25 s fits, which is 5513 frames.
    const size_t count = std::min(frames - first, size_t(length * kRate));
    for (size_t i = 0; i < count; ++i) {
      const double t = double(i) / kRate;
      // The level rises over the first 10 ms, which avoids a click at the start, while the
      // exponential lets it fall to about a ninth after one second.
      const double env = std::min(1.0, t / 0.01) * std::exp(-t * 2.2);
      // The fundamental plus weaker second and third harmonics, for a tone fuller than a bare
      // sine.
      const double v = std::sin(2 * M_PI * freq * t) + 0.3 * std::sin(4 * M_PI * freq * t) +
                       0.1 * std::sin(6 * M_PI * freq * t);
      left[first + i] += float(v * env) * gain * (1 - pan);
      right[first + i] += float(v * env) * gain * pan;
    }
  };
  for (int bar = 0; bar < bars; ++bar) {
    const int root = roots[bar];
    // Bars 1 and 5, counted from 0, hold the vi chord. Its third is 3 semitones above the root and
    // not 4, in the arpeggio as in the chord below.
    const bool minor = bar % 4 == 1;
    for (int b = 0; b < beatsPerBar * 2; ++b) {
      int step = shape[b];
      if (minor && step == 4) step = 3;
      // Eighth notes start 0.25 s apart but ring for up to 1.6 s, so several sound together. Even
      // ones lean to the right channel (pan 0.65), odd ones to the left.
      note((bar * beatsPerBar + b * 0.5) * beat, 1.6, hz(root + 12 + step), 0.16f,
           b % 2 ? 0.35f : 0.65f);
    }
    // The chord sits two octaves below the arpeggio's root and in the middle. It lasts 0.4 s
    // beyond its bar, so that one chord fades under the next.
    for (int s : {0, minor ? 3 : 4, 7})
      note(bar * beatsPerBar * beat, beatsPerBar * beat + 0.4, hz(root + s - 12), 0.11f, 0.5f);
  }
  WavSound sound;
  sound.channels = 2;
  sound.sampleRate = kRate;
  sound.samples.reserve(frames * 2);
  // Interleaves the channels as left, right, left, right. Clamping to the range -1 to 1 before
  // scaling keeps each sample within plus or minus 20000, so the conversion to 16 bits cannot
  // overflow.
  for (size_t i = 0; i < frames; ++i)
    for (float v : {left[i], right[i]})
      sound.samples.push_back(int16_t(std::lround(std::clamp(v, -1.f, 1.f) * 20000)));
  return sound;
}

// The game's id (its settings and saves are kept under it): the folder's name in lower-case
// letters and digits.
std::string gameIdOf(const fs::path& dir) {
  // The path is made absolute first so that "." gets the name of the current folder: its normal
  // form ends in a slash, which the step below removes.
  std::string id;
  fs::path full = fs::absolute(dir).lexically_normal();
  if (full.filename().empty()) full = full.parent_path();  // "mygame/"
  for (char c : full.filename().string()) {
    // Plain ASCII comparisons do not depend on the locale. Other characters are dropped, so
    // "My-Game 2" becomes "mygame2".
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) id += c;
  }
  // A name with no ASCII letter or digit left, such as one wholly in Japanese, gives "newgame".
  // Longer ids are cut to 32 characters.
  return id.empty() ? "newgame" : id.substr(0, 32);
}

// The title lands in a comment line and in the TITLE line, so a line break in it would start a
// stray definition line; cmdNew refuses such titles beforehand. TXW_SIZE_X and TXW_SIZE_Y must
// match the windowFrame picture, and the CLICK_WAIT size and pattern count must match
// clickWaitFrames. The speaker in the NAME line is the one that kSceneText names after its ">"
// marks.
std::string configText(const std::string& title, const std::string& id) {
  return "; " + title +
         " の定義ファイル。題名、設定と保存の置き場所、文字窓の寸法、話し手の名前と色。\n"
         "TITLE:" +
         title +
         "\n"
         "MAKER_REG:Software\\Zorvel\n"
         "GAME_ID:" +
         id +
         "\n"
         "FONT_NAME:ＭＳ ゴシック\n"
         "FONT_SIZE:22\n"
         "; 文字窓 (sys_tw1 の大きさ): 画面の下に 730 × 176。一行に全角 27 文字、4 行まで。\n"
         "TXW_OFS_X:30\nTXW_OFS_Y:412\nTXW_SIZE_X:730\nTXW_SIZE_Y:176\n"
         "TX_OFS_X:40\nTX_OFS_Y:16\nTX_PITCH_X:11\nTX_PITCH_Y:34\n"
         "MOJI_MAX_X:54\nMOJI_MAX_Y:4\n"
         "; 全画面の文字: 暗くした場面の上に 14 行。\n"
         "TX2_OFS_X:70\nTX2_OFS_Y:56\nTX2_PITCH_X:11\nTX2_PITCH_Y:36\n"
         "MOJI_MAX2_X:54\nMOJI_MAX2_Y:14\n"
         "; 名前の札は文字窓の左上に。\n"
         "NP_SZ_X:220\nNP_SZ_Y:34\nNP_OFS_X:46\nNP_OFS_Y:416\n"
         "; クリック待ちの印 (sys_clickw): 24 × 24 の 8 コマ。文字窓の右端には早送りなどのボタン\n"
         "; (sys_qbtn)、その右に自動送りの目盛り (sys_autobar, sys_auto) が並ぶ。\n"
         "CLICK_WAIT_OFS_X:684\nCLICK_WAIT_OFS_Y:558\nCLICK_WAIT_SIZE_X:24\nCLICK_WAIT_SIZE_Y:24\n"
         "CLICK_WAIT_PAT:8\nCLICK_WAIT_TIMING:1\n"
         "; 文字窓の色と濃さ。\n"
         "TXW_COLOR_R:14\nTXW_COLOR_G:22\nTXW_COLOR_B:48\nTXW_ALPHA:176\nTXW_ALPHA2:150\n"
         "; 話し手: 番号、名前、文字の色 (R、G、B を 0 から 9 と A から G の一文字ずつ)。\n"
         "NAME:1,案内人,GB8\n"
         "END\n";
}

// The label title is the menu's entry, and the branches for loading and quitting are followed by a
// jump back to it. The start branch goes on to scene1, whose last line chains back to main, so the
// sample runs in a circle. The picture and track named here must exist among the files cmdNew
// writes.
std::string mainText(const std::string& title) {
  return "; タイトル画面: 背景と音楽と選択肢。「はじめから」で scene1 へ進む。\n"
         ":title\n"
         "*tw_set 0\n"
         "!S000=1\n"
         "*bg TITLE 9\n"
         "*music 1\n"
         "*select\n"
         "{はじめから\n"
         "*go start\n"
         "{つづきから\n"
         "*load\n"
         "*go title\n"
         "{おわる\n"
         "*exitgame\n"
         "*go title\n"
         "}\n"
         ":start\n"
         "*gameinit\n"
         "; S000=0 で文字窓を使い、S028=1 で保存を許す。\n"
         "!S000=0;S028=1\n"
         "*title " +
         title +
         "\n"
         "*chain scene1\n";
}

// What the menu's タイトルへ戻る loads.
constexpr const char* kTitleReturnText =
    "; メニューの「タイトルへ戻る」が読み込む台本: タイトル画面をはじめから組み立てる。\n"
    "*chain main\n";

// Choosing "more" shows its text and then runs on into the label back, so both choices end in the
// same return to main. The speaker's name must stay the same as in configText, and A01, B01 and
// M01 must stay in the picture list.
constexpr const char* kSceneText =
    "; 最初の場面。背景 A01、音楽 1 (zr_bgm の M01)、立ち絵 B01 (マスクは M01)、話し手、選択肢。\n"
    "*bg A01 9\n"
    "*music 1\n"
    "夕暮れの入り江に、波の音だけが聞こえる。\n"
    "\\\n"
    "*spr B01\n"
    ">案内人\n"
    "「ようこそ。ここが、あなたの物語のはじまりです」\n"
    "\\\n"
    ">案内人\n"
    "「この場面の台本は scene1.txt です。\n"
    "絵も音楽も、フォルダーごとに並んでいます」\n"
    "\\\n"
    ">案内人\n"
    "「さて、どうしますか？」\n"
    "\\\n"
    "*select\n"
    "{この先を聞く\n"
    "*go more\n"
    "{タイトルへ戻る\n"
    "*go back\n"
    "}\n"
    ":more\n"
    ">案内人\n"
    "「この続きは、あなたが書いてください。\n"
    "zrv build で作り直せば、すぐに遊べます」\n"
    "\\\n"
    ":back\n"
    "*clrb\n"
    "*chain main\n";

// Creates the parent folders as needed. Their error code is not looked at, because a missing
// folder makes the write below fail and that is reported. The error text is set only on failure,
// so calls can be joined with && and the message belongs to the one that stopped the chain.
bool put(const fs::path& file, ByteView bytes, std::string& error) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (zorvel::writeFileAtomic(file, bytes)) return true;
  error = file.string() + ": cannot write the file";
  return false;
}

// Passes the string's bytes on as they are, without a terminating zero; the view is used only
// while the string is alive.
bool put(const fs::path& file, const std::string& text, std::string& error) {
  return put(file, ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

}  // namespace

int cmdNew(const Args& args) {
  if (wantsHelp(args)) {
    std::fputs(kNewHelp, stdout);
    return 0;
  }
  std::string title = "新しい物語", fontFile;
  std::vector<std::string> paths;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--title" || a == "--font") {
      if (i + 1 == args.size()) return fail("new: " + a + " needs a value");
      (a == "--title" ? title : fontFile) = args[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      return fail("new: unknown option '" + a + "'");
    } else {
      paths.push_back(a);
    }
  }
  if (paths.size() != 1) return fail("new: expects DIR (zrv new --help)");
  const fs::path dir = paths[0];
  // The title is stored in Shift-JIS on one line of the definition and of the script.
  const zorvel::Utf8ToSjisResult sjis = zorvel::utf8ToSjis(title);
  // Conversion to Shift-JIS serves purely as a test here; the scripts are written with the UTF-8
  // title.
  if (!sjis.ok || title.empty() || title.find_first_of("\r\n") != std::string::npos)
    return fail("new: the title must be one line of characters Shift-JIS can hold");

  std::error_code ec;
  // A path that does not exist or an empty folder is accepted; a plain file or a folder with
  // anything in it is refused. This comes before any writing, so existing work is not overwritten.
  if (fs::exists(dir, ec) && (!fs::is_directory(dir, ec) || !fs::is_empty(dir, ec)))
    return fail("new: " + dir.string() +
                " already exists and is not empty; name a new folder (nothing was written)");

  // Remembered now because fontFile is filled with the font found on the next line, and the choice
  // of the button font below needs to know which case it was.
  const bool userFont = !fontFile.empty();
  if (!userFont) fontFile = art::findFontFile("serif:lang=ja");
  art::Font font(fontFile);
  if (!font.ok())
    std::fprintf(stderr, "zrv: new: no font for the title (%s); the title screen is unlettered\n",
                 fontFile.empty() ? "fontconfig found none" : fontFile.c_str());

  const auto png = [](const zorvel::Bitmap& b) { return zorvel::encodePng(b); };
  // Painted once and used twice, for the character B01 and its mask M01, so the two have the same
  // outline.
  const art::Canvas guide = paintTemplateGuide();
  // Each name becomes a file name in zr_gra, and through zrv build the entry name that scripts and
  // engine ask for. All pictures are encoded before the first file is written.
  std::vector<std::pair<std::string, zorvel::Bytes>> pictures = {
      {"TITLE", png(paintTemplateTitle(title, font.ok() ? &font : nullptr).picture())},
      {"A01", png(paintTemplateBay().picture())},
      {"B01", png(guide.picture())},
      {"M01", png(guide.mask())},
      {"sys_tw1", png(art::windowFrame(730, 176))},
      {"sys_sw", png(art::choiceButton(false))},
      {"sys_sw2", png(art::choiceButton(true))},
      {"sys_sw_m1", png(art::fullScreenChoice(false))},
      {"sys_sw_m1om", png(art::fullScreenChoice(true))},
      {"sys_clickw", png(art::clickWaitFrames(24, 8))},
      {"sys_autobar", png(art::autoGaugeFrame())},
      {"sys_auto", png(art::autoGaugeSegment())},
      {"sys_bl_bar", png(art::backlogBar())},
      {"sys_bl_cur", png(art::backlogCursor())},
  };
  // The quick buttons are lettered; without a font the bar is left out (the engine then shows
  // none).
  std::string gothicFile = fontFile;
  // A font given with --font letters the buttons as well as the title. Without one the title uses
  // a serif face and the buttons a sans-serif one, which is looked up separately.
  if (gothicFile.empty() || !userFont) gothicFile = art::findFontFile("sans-serif:lang=ja");
  art::Font gothic(gothicFile);
  if (gothic.ok()) pictures.push_back({"sys_qbtn", png(art::quickButtons(gothic))});

  std::string error;
  // The chain stops at the first failed write, and files written before it stay in the folder. No
  // loop file goes with M01.wav, so the music repeats from its start.
  bool ok = put(dir / "zr_data/_config.txt", configText(title, gameIdOf(dir)), error) &&
            put(dir / "zr_data/main.txt", mainText(title), error) &&
            put(dir / "zr_data/stitle.txt", std::string(kTitleReturnText), error) &&
            put(dir / "zr_data/scene1.txt", std::string(kSceneText), error) &&
            put(dir / "zr_bgm/M01.wav", zorvel::writeWav(templateMusic()), error);
  // Testing ok in the condition skips all pictures after a failed script or sound, and keeps the
  // first error message from being replaced.
  for (size_t i = 0; ok && i < pictures.size(); ++i)
    ok = put(dir / "zr_gra" / (pictures[i].first + ".png"), pictures[i].second, error);
  if (!ok) return fail("new: " + error);
  // A path typed as "mygame/" has an empty file name, so its parent "mygame" is shown; otherwise
  // the suggested command would read "mygame/-game" and put the built game inside the source tree.
  const std::string shown = (dir.has_filename() ? dir : dir.parent_path()).string();
  std::printf("%s: a new game. Build and play it with:\n  zrv build %s %s-game && zorvel %s-game\n",
              shown.c_str(), shown.c_str(), shown.c_str(), shown.c_str());
  return 0;
}

}  // namespace zrv

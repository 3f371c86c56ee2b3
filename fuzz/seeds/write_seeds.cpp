// Writes the seeds of the fuzz targets whose inputs the engine's own writers make: slot files,
// bitmap pictures, cursors, animation containers, the save list's slot headers and the definition
// scripts of the viewer, recollection mode and the selection tree. Every seed is
// a file a game or a player could have (definition scripts as the script compiler stores them),
// made by the code that makes such files, so a change of a layout shows up here and the corpus is
// written again rather than patched by hand.
//   write_fuzz_seeds CORPUS_DIR     (fuzz/corpus)
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/bitmap.h"
#include "base/bytes.h"
#include "base/files.h"
#include "formats/animated_cursor.h"
#include "formats/animation_container.h"
#include "formats/bmp_picture.h"
#include "formats/jpeg_picture.h"
#include "formats/script_text.h"
#include "formats/slot_file.h"
#include "formats/wady_encoder.h"

using namespace zorvel;
namespace fs = std::filesystem;

namespace {

fs::path gRoot;
bool gFailed = false;

void put(const std::string& target, const std::string& name, ByteView bytes) {
  const fs::path dir = gRoot / target;
  fs::create_directories(dir);
  if (!writeFileAtomic(dir / name, bytes)) {
    std::fprintf(stderr, "cannot write %s/%s\n", target.c_str(), name.c_str());
    gFailed = true;
  }
}

Bitmap pattern(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.setPixel(x, y, makeColour(uint8_t(7 * x), uint8_t(11 * y), uint8_t(x ^ y)));
  return b;
}

// A slot as a game in progress leaves it: two calls deep, text on the page, a picture and a
// sprite, a comment.
SlotFile playedSlot() {
  SlotFile s;
  const std::string date = "2026/12/25 12:00:00";
  std::copy(date.begin(), date.end(), s.header.begin());
  const std::string title = "Chapter one";
  std::copy(title.begin(), title.end(), s.header.begin() + 20);
  const std::string comment = "Before the bridge";
  std::copy(comment.begin(), comment.end(), s.header.begin() + kSlotCommentOffset);
  s.v[1] = 1;
  s.v[2] = -40;
  s.s[23] = 3;
  s.readMarks[0] = 0xFF;
  SlotState& st = s.state;
  st.callDepth = 2;
  st.returnOffsets[0] = 120;
  st.returnOffsets[1] = 48;
  st.windowShown = 1;
  st.waitState = 1;
  st.textColumn = 4;
  st.textRow = 1;
  st.backlogCount = 2;
  st.backlogWritePosition = 140;
  st.scriptRunning = 1;
  st.lineStart = 30;
  st.resumeOffset = 36;
  st.scriptSize = 400;
  st.pageCounter = 1;
  s.backlogLines[0].set("The first line.");
  s.backlogLines[1].set("The second line.");
  s.lineBuffer.set("Hello.");
  s.names.callNames[0].set("main");
  s.names.callNames[1].set("sub");
  s.names.frameName.set("sub");
  s.names.scriptName.set("sub");
  s.names.backgroundName.set("BG01");
  s.names.spriteLine.set("CH01,100,0");
  s.names.overlayName.set("OFF");
  s.names.lastVoice.set("V0001");
  s.names.speaker.set("Aki");
  s.strings[0].set("Aki");
  s.gridText[0][0] = 'H';
  s.gridText[0][1] = 'i';
  s.pages.pictures[0].set("BG01,CH01");
  s.pages.voices[0].set("V0001 ");
  s.thumbnail = pattern(kThumbnailWidth, kThumbnailHeight);
  return s;
}

void slotSeeds() {
  const Bytes played = writeSlotFile(playedSlot());
  const Bytes empty = writeSlotFile(SlotFile{});
  // Read as files of their own (odd sizes): a header alone, and the start of a played slot
  // through its state block (which lies after the read marks).
  put("slot_file", "header", ByteView(played).first(kSlotHeaderSize + 1));
  put("slot_file", "through_state", ByteView(played).first(17570 + 64 * 4 + 1));
  // As patches (even sizes): three bytes of offset, then the played slot's bytes where they
  // differ from an empty one, region by region.
  size_t at = 0;
  int n = 0;
  while (at < played.size() && n < 12) {
    while (at < played.size() && played[at] == empty[at]) ++at;
    if (at == played.size()) break;
    size_t end = at;
    for (size_t same = 0; end < played.size() && same < 64; ++end)
      same = played[end] == empty[end] ? same + 1 : 0;
    Bytes patch = {uint8_t(at), uint8_t(at >> 8), uint8_t(at >> 16)};
    patch.insert(patch.end(), played.begin() + long(at),
                 played.begin() + long(std::min(end, at + 4096)));
    if (patch.size() % 2) patch.push_back(0);
    put("slot_file", "patch_" + std::to_string(n++), patch);
    at = end;
  }
}

void saveListSeeds() {
  // Four slot headers (slot byte, length byte, header bytes), then reply lines.
  const Bytes played = writeSlotFile(playedSlot());
  Bytes in;
  for (int slot : {1, 2, 50, 99}) {
    in.push_back(uint8_t(slot));
    in.push_back(uint8_t(kSlotHeaderSize));
    in.insert(in.end(), played.begin(), played.begin() + long(kSlotHeaderSize));
  }
  const std::string replies = "sort 2\ncomment 2 A new comment\nsave 3 Third\ndelete 50\nload 1\n";
  in.insert(in.end(), replies.begin(), replies.end());
  put("save_load_list", "four_slots_and_replies", in);
}

void bmpSeeds() {
  put("bmp_picture", "pattern_5x4", encodeBmpPicture(pattern(5, 4)));
  put("bmp_picture", "pattern_33x7", encodeBmpPicture(pattern(33, 7)));
  put("bmp_picture", "pattern_1x1", encodeBmpPicture(pattern(1, 1)));
}

CursorImage cursorImage(int w, int h, int hot) {
  CursorImage c;
  c.width = w;
  c.height = h;
  c.hotX = hot;
  c.hotY = hot;
  for (int i = 0; i < w * h; ++i) {
    const uint8_t on = (i / w + i % w) % 3 == 0 ? 255 : 0;
    c.rgba.insert(c.rgba.end(), {uint8_t(i * 5), on, uint8_t(255 - on), on});
  }
  return c;
}

void cursorSeeds() {
  put("animated_cursor", "image_16", writeCursorImage(cursorImage(16, 16, 3)));
  AnimatedCursor a;
  a.frames = {cursorImage(8, 8, 0), cursorImage(8, 8, 7), cursorImage(4, 6, 2)};
  a.steps = {{0, 6}, {1, 6}, {2, 12}, {1, 6}};
  put("animated_cursor", "three_frames", writeAnimatedCursor(a));
  AnimatedCursor one;
  one.frames = {cursorImage(2, 2, 1)};
  one.steps = {{0, 1}};
  put("animated_cursor", "one_frame", writeAnimatedCursor(one));
}

void containerSeeds() {
  const Bytes jpeg = encodeJpegPicture(pattern(16, 8), 50);
  std::vector<int16_t> pcm(400);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t((i % 40) * 800 - 16000);
  const std::optional<Bytes> sound = encodeWadyByte(pcm, 1, 11025);
  AnimationContainer c;
  c.periodMs = 66;
  c.width = 16;
  c.height = 8;
  c.records = {{0, 0, 0, 0, 0}, {1, 2, -3, 0, 0}, {2, 0, 0, 0, 0}};
  put("animation_container", "jpeg_records_and_sound",
      writeAnimationContainer(c, {jpeg, jpeg, {}}, sound.value_or(Bytes{}), false));
  put("animation_container", "streamed_sound",
      writeAnimationContainer(c, {jpeg, {}, jpeg}, sound.value_or(Bytes{}), true));
}

// A definition script as a game's archive holds it once restored: the compiler's lines, each
// ended by a NUL.
void definition(const std::string& target, const std::string& name, const std::string& text) {
  const CompiledScript c = compileScriptText(text);
  if (!c.ok) {
    std::fprintf(stderr, "%s/%s: line %zu does not compile\n", target.c_str(), name.c_str(),
                 c.line);
    gFailed = true;
    return;
  }
  put(target, name, c.bytes);
}

void definitionSeeds() {
  definition(
      "view_definition", "every_header_key",
      ":VIEW_4\n{\nTYPE:2\nSET:3\nMUSIC:7\nGRA:A,B\nPLATE:PL\nPLATE2:P2\nPER_NUM:NUM\n"
      "THM_SIZE:100,80\nNEXT:1,2,3,4\nPREV:5,6,7,8\nEXIT:9,10,11,12\nCAPTION:13,14,15,16\n"
      "PER_POS:17,18\nP3:20,21,22,23\nP17:30,31,32,33,1,2,5\nM4:40,41,42,43,2,2\n12:300,301\n}\n"
      "{\n1:CG01,CG02,CG03\n2:SC01:L,CAP\n}\n{\nGRA:C,D\n1:5,SC02:M,CAP2\n}\n");
  definition(
      "view_definition", "scene_table",
      ":VIEW_2\n{\nTYPE:1\nSET:1\nGRA:G\n}\n{\n1:10,SC01:START,First\n2:11,SC02:START,Second\n}\n");
  definition(
      "recollection_definition", "two_categories",
      "; before the settings\n:SETTING\nPAGE1,PAGE2,\n\nOTHER\n:PAGE1\n*Chapter one\n"
      "First kiss,s01\n*\nAlone\n:PAGE2\nNight,s03,extra\n:OTHER\nDawn,s04\n:END\nAfter,s09\n");
  definition("selection_tree_definition", "deep_branches",
             "Chapters,0,\nPrologue,1,prologue\nRoutes,2,\n  Alice,3,a:start\n    Deep,9,x\n"
             "  Bob,4,bob\nEpilogue,5,epi\nend\n\nSecond,0,\nOnly,6,only\nALLEND\nThird,0,\nEND\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_fuzz_seeds CORPUS_DIR\n");
    return 2;
  }
  gRoot = argv[1];
  slotSeeds();
  saveListSeeds();
  bmpSeeds();
  cursorSeeds();
  containerSeeds();
  definitionSeeds();
  return gFailed ? 1 : 0;
}

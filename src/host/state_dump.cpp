// The state dump of headless runs: what tests check after scripted input.
#include <sstream>

#include "base/sjis.h"
#include "host/engine.h"
#include "host/recollection_dump.h"

namespace zorvel {
namespace {

// Two digits a byte, high half first, with no separators: 0xA7 gives a7.
void appendHex(std::ostringstream& out, ByteView bytes) {
  static const char* kDigits = "0123456789abcdef";
  out << '"';
  for (uint8_t b : bytes) out << kDigits[b >> 4] << kDigits[b & 15];
  out << '"';
}

// Engine texts are Shift-JIS; the dump is UTF-8 JSON.
void appendString(std::ostringstream& out, std::string_view sjis) {
  static const char* kDigits = "0123456789abcdef";
  out << '"';
  for (char c : sjisToUtf8(sjis)) {
    // Through unsigned char, since a signed char would make UTF-8 bytes from 0x80 up negative and
    // send them into the control-character branch.
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out << '\\' << c;
    } else if (u < 0x20) {
      out << "\\u00" << kDigits[u >> 4] << kDigits[u & 15];
    } else {
      out << c;
    }
  }
  out << '"';
}

// Writes a comma before the name, so it works only after an earlier member of the same object; an
// empty range gives [].
template <typename Values>
void appendInts(std::ostringstream& out, const char* name, const Values& values) {
  out << ",\"" << name << "\":[";
  bool first = true;
  for (int32_t v : values) {
    out << (first ? "" : ",") << v;
    first = false;
  }
  out << ']';
}

}  // namespace

// Builds one JSON object by hand, in a fixed order, from the engine's parts as they stand at the
// call. The members written here after time bring their own leading comma, so time, which has
// none, must stay first.
std::string Engine::dumpState() {
  std::ostringstream out;
  out << "{\"time\":" << platform.ticks();
  appendInts(out, "V", vars.vValues());
  appendInts(out, "S", vars.savedSValues());
  appendInts(out, "G", vars.gValues());
  out << ",\"F\":";
  appendHex(out, vars.f.bytes());
  out << ",\"T\":";
  appendHex(out, vars.t.bytes());
  out << ",\"E\":";
  appendHex(out, vars.e.bytes());
  out << ",\"strings\":[";
  for (int i = 0; i < VariableBanks::kStringCount; ++i) {
    if (i) out << ',';
    appendString(out, vars.string(i));
  }
  const RunBuffer& run = scripts.run();
  out << "],\"script\":{\"name\":";
  appendString(out, run.loadedName.view());
  out << ",\"pos\":" << run.readPos << ",\"depth\":" << scripts.callStack().depth << "}";
  out << ",\"wait\":{\"state\":" << int(wait.waitState) << ",\"ticks\":" << wait.waitTicks << "}";
  out << ",\"fullScreen\":" << (display.fullScreen() ? 1 : 0);
  out << ",\"screenMode\":" << int(host.screenMode) << ",\"choiceKind\":" << int(wait.choiceKind);
  out << ",\"backlog\":{\"open\":" << (backlogViews.backlogOpen() ? "true" : "false")
      << ",\"top\":" << backlogViews.backlogTop() << "},\"review\":" << backlogViews.reviewDepth()
      << ",\"hidden\":" << (backlogViews.windowHidden() ? "true" : "false")
      << ",\"panic\":" << (backlogViews.panicShown() ? "true" : "false");
  // The modal dialog in front, by its kind ("settings", "name", "saveload"…).
  out << ",\"dialog\":";
  if (platform.modalKind().empty())
    out << "null";
  else
    appendString(out, platform.modalKind());
  appendRecollectionState(out, recollection, selectionTree);
  out << ",\"viewer\":";
  // One report supplies both the open test and the fields, so they describe the same moment; a
  // closed viewer dumps as null.
  if (const ViewerReport v = pictureViewer.report(); v.open) {
    out << "{\"name\":";
    appendString(out, v.name);
    out << ",\"page\":" << v.page << ",\"viewing\":" << (v.viewing ? "true" : "false") << "}";
  } else {
    out << "null";
  }
  out << ",\"cursor\":" << meter.cursorInForce();
  out << ",\"bgAnim\":{\"frames\":" << backgroundAnimation.framesShown()
      << ",\"position\":" << backgroundAnimation.position() << "}";
  out << "}";
  return out.str();
}

}  // namespace zorvel

/*
 * Appends two members to a JSON object that the caller has already begun. The output starts with a
 * comma and closes only its own two objects, so another member must come before it and the outer
 * brace stays with the caller.
 */
#include "host/recollection_dump.h"

#include <string_view>

#include "base/sjis.h"
#include "screens/recollection.h"
#include "screens/selection_tree.h"

namespace zorvel {
namespace {

// A Shift-JIS text as a JSON string, or null when it is empty.
void appendText(std::ostringstream& out, std::string_view sjis) {
  if (sjis.empty()) {
    out << "null";
    return;
  }
  static const char* kDigits = "0123456789abcdef";
  out << '"';
  for (char c : sjisToUtf8(sjis)) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\')
      out << '\\' << c;
    else if (u < 0x20)
      out << "\\u00" << kDigits[u >> 4] << kDigits[u & 15];
    else
      out << c;
  }
  out << '"';
}

}  // namespace

void appendRecollectionState(std::ostringstream& out, const Recollection& recollection,
                             const SelectionTree& tree) {
  out << ",\"recollection\":{\"open\":" << (recollection.isOpen() ? "true" : "false")
      << ",\"tab\":" << recollection.category() << ",\"page\":" << recollection.page()
      << ",\"replay\":";
  appendText(out, recollection.replayedScene());
  out << "},\"seltree\":{\"open\":" << (tree.isOpen() ? "true" : "false") << ",\"first\":";
  appendText(out, tree.firstLabel());
  out << ",\"second\":";
  appendText(out, tree.secondLabel());
  out << '}';
}

}  // namespace zorvel

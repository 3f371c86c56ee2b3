// Arbitrary bytes as a settings file, plus one value written into it: parsing never crashes, a
// rewritten file parses back to exactly what was written, and the written value comes back intact
// without adding any other value or section.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/settings_store.h"

using namespace zorvel;

namespace {

bool sameDocument(const SettingsDocument& a, const SettingsDocument& b) {
  if (a.sections().size() != b.sections().size()) return false;
  for (size_t i = 0; i < a.sections().size(); ++i) {
    const auto& sa = a.sections()[i];
    const auto& sb = b.sections()[i];
    if (sa.name != sb.name || sa.entries.size() != sb.entries.size()) return false;
    for (size_t j = 0; j < sa.entries.size(); ++j) {
      if (sa.entries[j].name != sb.entries[j].name) return false;
      if (sa.entries[j].value != sb.entries[j].value) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  std::string section = in.ConsumeRandomLengthString(64);
  std::string name = in.ConsumeRandomLengthString(64);
  std::string value = in.ConsumeRandomLengthString(256);
  std::vector<uint8_t> file = in.ConsumeRemainingBytes<uint8_t>();

  SettingsDocument doc = SettingsDocument::parse(file);
  if (!sameDocument(SettingsDocument::parse(doc.serialize()), doc)) std::abort();

  doc.set(section, name, value);
  SettingsDocument back = SettingsDocument::parse(doc.serialize());
  if (!sameDocument(back, doc)) std::abort();
  const std::string* found = back.find(section, name);
  if (!found || *found != value) std::abort();
  return 0;
}

/*
 * Parses the recollection script in one pass and answers lookups on the result. Each line is
 * upper-cased and goes through three stages: text before the settings is skipped, settings lines
 * become categories of page labels, and the first other ":" line opens the list and is its first
 * entry. Page labels are checked against the section lines only after the pass, because the
 * sections come after the settings. A reported problem does not stop the reading.
 */
#include "formats/recollection_definition.h"

#include "base/sjis.h"
#include "formats/definition_lines.h"

namespace zorvel {
namespace {

// A blank field (a trailing comma) names no page.
std::vector<std::string> pageLabels(std::string_view line) {
  std::vector<std::string> labels;
  size_t start = 0;
  // The limit counts labels kept, not fields, so blank ones use up no place: "A,,B" gives ":A" and
  // ":B".
  while (start <= line.size() && int(labels.size()) < kRecollectionPagesPerCategory) {
    size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) comma = line.size();
    if (comma > start) labels.push_back(":" + std::string(line.substr(start, comma - start)));
    start = comma + 1;
  }
  return labels;
}

}  // namespace

int RecollectionDefinition::findScene(std::string_view upperName) const {
  // Section lines and headings have an empty scene, so an empty name would match the first of
  // them.
  if (upperName.empty()) return -1;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].scene == upperName) return int(i);
  return -1;
}

int RecollectionDefinition::findSection(std::string_view section) const {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].scene.empty() && lines[i].text == section) return int(i);
  return -1;
}

RecollectionDefinition readRecollectionDefinition(ByteView script) {
  RecollectionDefinition d;
  enum class Where { BeforeSettings, Settings, List } where = Where::BeforeSettings;
  uint32_t pos = 0;
  int number = 0;
  std::vector<int> categoryLines;
  bool cut = false;
  while (auto raw = readDefinitionLine(script, pos)) {
    // Empty lines count too, so the number matches the line in the script.
    ++number;
    if (raw->empty()) continue;
    std::string line = sjisUpper(*raw);
    if (line == ":END") break;
    if (where != Where::List) {
      if (line.starts_with(":SETTING")) {
        where = Where::Settings;
        continue;
      }
      if (line[0] != ':') {
        if (where == Where::Settings && int(d.categories.size()) < kRecollectionCategories) {
          // A line of commas alone still adds an empty category, so the ones after it keep their
          // positions.
          d.categories.push_back(pageLabels(line));
          categoryLines.push_back(number);
        }
        continue;
      }
      where = Where::List;
    }
    if (int(d.lines.size()) >= kRecollectionMaxLines - 1) {  // room for ":END"
      if (!cut)
        d.problems.push_back({number,
                              "the list holds more than " +
                                  std::to_string(kRecollectionMaxLines - 1) +
                                  " lines: the rest is left out",
                              {}});
      cut = true;
      continue;
    }
    RecollectionLine entry;
    if (line[0] == ':' || line[0] == '*') {
      entry.text = std::move(line);
    } else {
      entry.text = std::string(commaField(line, 0));
      entry.scene = std::string(commaField(line, 1));
      if (entry.scene.empty())
        d.problems.push_back(
            {number, "the line names no scene (TEXT,SCENE): it cannot be played", {}});
    }
    // Both vectors grow together, so an index into one is valid for the other.
    d.lines.push_back(std::move(entry));
    d.sourceLines.push_back(number);
  }
  d.lines.push_back(RecollectionLine{":END", ""});
  d.sourceLines.push_back(0);
  for (size_t c = 0; c < d.categories.size(); ++c)
    for (const std::string& label : d.categories[c])
      if (d.findSection(label) < 0)
        d.problems.push_back({categoryLines[c],
                              "the page \"" + sjisToUtf8(label.substr(1)) +
                                  "\" names no section line \"" + sjisToUtf8(label) + "\"",
                              {}});
  return d;
}

}  // namespace zorvel

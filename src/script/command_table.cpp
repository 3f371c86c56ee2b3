/*
 * Resolves script text to a command row or inline tag by linear search: the first entry that
 * begins the text wins, so table order matters.
 */
#include "script/command_table.h"

#include "base/sjis.h"

namespace zorvel {

// findInlineTag returns an index into this table, so the entries must keep the order of InlineTag.
const std::array<std::string_view, kInlineTagCount> kInlineTagTable = {
    "gra", "1", "2", "col", "wait", "cv ", "clrb", "delay", "?", "$",
};

const CommandRow* findCommand(std::span<const CommandRow> table, std::string_view text) {
  for (const CommandRow& row : table)
    if (sjisStartsWithNoCase(text, row.keyword)) return &row;
  return nullptr;
}

std::string_view commandArgument(const CommandRow& row, std::string_view line) {
  const size_t offset = size_t(row.argumentOffset);
  return offset < line.size() ? line.substr(offset) : std::string_view();
}

int findInlineTag(std::string_view text) {
  for (int i = 0; i < kInlineTagCount; ++i)
    if (sjisStartsWithNoCase(text, kInlineTagTable[size_t(i)])) return i;
  return -1;
}

}  // namespace zorvel

#include "script/command_table.h"

#include "base/sjis.h"

namespace zorvel {

const std::array<CommandEntry, kCommandCount> kCommandTable = {{
    {"gra ", 5},       {"music ", 7},     {"cv ", 4},     {"go ", 4},         {"clrb", 6},
    {"select", 7},     {"clickmap ", 10}, {"switch", 8},  {"chain ", 7},      {"wait_v_end", 11},
    {"spr ", 5},       {"calc ", 6},      {"if ", 4},     {"ptset ", 7},      {"call ", 6},
    {"end", 4},        {"mode ", 6},      {"load", 5},    {"gameinit", 9},    {"grb ", 5},
    {"win_close", 10}, {"special ", 9},   {"gameclr", 8}, {"partsload ", 11}, {"movie ", 7},
    {"mark ", 6},      {"bg ", 4},        {"fix", 4},     {"sleep ", 7},      {"seltree", 9},
    {"string ", 8},    {"direct ", 8},    {"save", 5},    {"break", 6},       {"win_open", 9},
    {"title ", 7},     {"backto", 7},     {"map", 5},     {"bg_anim", 9},     {"roll ", 6},
    {"anim", 6},       {"shake", 7},      {"cjmp", 6},    {"setname", 8},     {"ovr", 5},
    {"viewer", 8},     {"se ", 4},        {"seloop ", 8}, {"seoff", 6},       {"exitgame", 9},
    {"rec", 4},        {"tw_set ", 8},    {"exit", 5},    {"obj_", 5},        {"sroll", 6},
    {"scroll ", 8},    {"kaisou", 7},     {"chgprm", 7},  {"cgfull", 7},      {"effect", 8},
    {"vend", 5},       {"manpu ", 7},     {"sprmv ", 7},  {"efxanim ", 9},
}};

const std::array<std::string_view, kInlineTagCount> kInlineTagTable = {
    "gra", "1", "2", "col", "wait", "cv ", "clrb", "delay", "?", "$",
};

int findCommand(std::string_view text) {
  for (int i = 0; i < kCommandCount; ++i)
    if (sjisStartsWithNoCase(text, kCommandTable[size_t(i)].keyword)) return i;
  return -1;
}

std::string_view commandArgument(int index, std::string_view line) {
  if (index < 0 || index >= kCommandCount) return {};
  size_t offset = size_t(kCommandTable[size_t(index)].argumentOffset);
  if (Command(index) == Command::Anim && line.size() > 5 && (line[5] == 'q' || line[5] == 'Q'))
    ++offset;
  return offset < line.size() ? line.substr(offset) : std::string_view();
}

int findInlineTag(std::string_view text) {
  for (int i = 0; i < kInlineTagCount; ++i)
    if (sjisStartsWithNoCase(text, kInlineTagTable[size_t(i)])) return i;
  return -1;
}

}  // namespace zorvel

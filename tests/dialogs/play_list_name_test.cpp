// The play-list naming dialog: the 36-character box, OK's 30-byte cut, Cancel and the close box.
#include "dialogs/play_list_name.h"

#include <gtest/gtest.h>

#include "base/sjis.h"

namespace zorvel {
namespace {

std::string sjis(std::string_view utf8) { return utf8ToSjis(utf8).text; }

TEST(PlayListName, RepliesDecideWhatTheCallerGetsBack) {
  const std::string twenty = "あいうえおかきくけこさしすせそたちつてと";
  struct Case {
    std::vector<std::string> replies;
    std::string expectedUtf8;
  } cases[] = {
      {{"text " + twenty, "ok"}, "あいうえおかきくけこさしすせそ"},  // 30 bytes
      {{"text " + twenty, "cancel"}, "Record Slot 1"},
      {{"text " + twenty, "close"}, twenty},  // the close box keeps all of it
      {{"text a" + twenty, "ok"}, "aあいうえおかきくけこさしすせ"},  // never half a character
      {{"text Short", "ok"}, "Short"},
      {{"ok"}, "Record Slot 1"},
  };
  for (const Case& c : cases) {
    PlayListNameDialog d(sjis("Record Slot 1"));
    EXPECT_EQ(d.kind(), kPlayListNameKind);
    bool closed = false;
    for (const auto& r : c.replies) closed = d.answer(r);
    EXPECT_TRUE(closed);
    EXPECT_EQ(sjisToUtf8(d.text()), c.expectedUtf8) << c.replies[0];
  }
}

TEST(PlayListName, TheBoxTakesThirtySixCharactersOfEitherWidth) {
  PlayListNameDialog d("");
  d.setText(sjis(std::string(40, 'x')));
  EXPECT_EQ(d.text().size(), 36u);
  std::string wide;
  for (int i = 0; i < 40; ++i) wide += "字";
  d.setText(sjis(wide));
  EXPECT_EQ(d.text().size(), 72u);
  // Typing stops at a character that has no Shift-JIS form.
  EXPECT_FALSE(
      d.answer("text ab\xF0\x9F\x98\x80"
               "cd"));
  EXPECT_EQ(d.text(), "ab");
  EXPECT_FALSE(d.answer("unknown"));
}

}  // namespace
}  // namespace zorvel

// The closing credits: the credits roll of a credits script ("roll "), the staff scroll of
// "sroll" and the side roll of "endroll" ("special 5"). Each runs to its end inside the command
// that starts it, processing window messages between frames; a close request pauses or ends it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bitmap.h"
#include "base/bytes.h"
#include "formats/credits_scripts.h"
#include "platform/input.h"

namespace zorvel {

class ArchiveSet;
class Effects;
class Platform;
class VariableBanks;
struct HostState;
struct Layers;

// What the credits ask of the parts above the text folder.
class CreditsHost {
 public:
  virtual ~CreditsHost() = default;
  // Loads a definition script and gives its bytes (valid until the next script is loaded), or
  // nothing when no archive holds it.
  virtual std::optional<ByteView> loadDefinition(std::string_view name) = 0;
  // The "music " command with this argument.
  virtual void music(std::string_view argument) = 0;
  // Every menu command off while the staff scroll owns the window, and back as the game has them.
  virtual void suspendMenus() = 0;
  virtual void restoreMenus() = 0;
};

struct CreditsParts {
  Platform& platform;
  Layers& layers;
  const ArchiveSet& archives;
  const VariableBanks& vars;
  HostState& host;
  Effects& effects;
  CreditsHost& links;
};

// The faces and sizes of the three texts (Shift-JIS face names, mapped to the installed fonts as
// the message text's are).
inline constexpr const char* kCreditsFace = "\x82\x6c\x82\x72 \x96\xbe\x92\xa9";  // ＭＳ 明朝
inline constexpr const char* kStaffScrollFace =
    "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック
inline constexpr int kCreditsLineHeight = 32;
inline constexpr int kStaffScrollTextHeight = 20;
inline constexpr int kStaffScrollLineHeight = 24;
inline constexpr int kEndRollTextHeight = 30;

class Credits {
 public:
  explicit Credits(const CreditsParts& parts) : p_(parts) {}

  // "roll ": runs the credits script `name`; nothing happens when no archive holds it.
  void runCreditsScript(std::string_view name);
  // "sroll": the staff scroll of the definition script "sroll".
  void runStaffScroll();
  // "special 5": the side roll of the definition script `definitionName` ("endroll").
  void runStaffRoll(std::string_view definitionName);

  // The close question is shown (true) or answered (false): the credits roll waits meanwhile.
  void setDialogOpen(bool open);
  // The close was confirmed: whatever runs stops at its next chance.
  void requestEnd();
  // Any close request stops the staff scroll.
  void stopStaffScroll();
  // A click while the roll (screen mode 3) or the staff scroll (5) is on screen.
  void onClick(MouseButton button);

 private:
  // ---- The credits roll ----
  void runCreditsLine(const CreditsLine& line);
  void showPicture(std::string_view argument);
  void putPanel(int mode);
  void erasePanel(int mode);
  void waitFromReference(int tenths);
  void drawBlock(Bitmap& panel);
  Rect panelRect() const;
  // Shows a blend of `top` over the screen layer's `area` growing by `step` per 30 ms frame.
  void fadeArea(const Bitmap& top, Rect area, int step);

  // ---- The staff scroll ----
  void showStaffRows(const Bitmap& picture, int y);

  CreditsParts p_;
  bool paused_ = false;
  bool aborted_ = false;
  bool staffStop_ = false;

  // The credits roll's state while it runs.
  CreditsPanel panel_{200, 200, 600, 600};
  std::vector<std::string> block_;
  bool newBlock_ = true;
  CreditsLayout layout_{true, CreditsAlign::Centre};
  std::optional<uint32_t> reference_;
};

}  // namespace zorvel

// The two-level selection tree: entries appear as their T flags are set, the pointed-at branch
// opens its second column, and a chosen entry is called as "call" calls a script, so the script
// that showed the tree goes on after "seltree" when the target returns.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/bitmap.h"
#include "formats/selection_tree_definition.h"

namespace zorvel {

class ArchiveSet;
class Audio;
class Platform;
class ScriptEngine;
class ScriptHost;
class ScriptStore;
class TextDisplay;
class VariableBanks;
class WindowGraphics;
struct HostState;
struct Layers;
struct WaitStatus;

struct SelectionTreeParts {
  Platform& platform;
  const ArchiveSet& archives;
  Layers& layers;
  const VariableBanks& vars;
  WaitStatus& wait;
  HostState& host;
  ScriptStore& scripts;
  ScriptEngine& script;
  TextDisplay& text;
  WindowGraphics& windowGraphics;
  Audio& audio;
  ScriptHost& engine;
};

class SelectionTree {
 public:
  static constexpr int kMaxSecondRows = 15;

  explicit SelectionTree(const SelectionTreeParts& parts) : parts_(parts) {}

  // Start-up: the "seltree" definition and the frame and row pictures.
  void loadDefinition();
  void setDefinition(SelectionTreeDefinition definition) { def_ = std::move(definition); }

  // "seltree N": false (nothing shown) when there is no tree N.
  bool show(int tree);
  // Pointer movement while the tree is the pending choice (picture coordinates).
  void hover(int x, int y);
  // A click while the tree is the pending choice: the selected entry's target is called.
  void chooseHovered();

  // What the state dump shows: the labels of the pointed-at entries (empty: none).
  bool isOpen() const;
  std::string firstLabel() const;
  std::string secondLabel() const;
  const std::string& selectedTarget() const { return target_; }
  // Where the entries that can be pointed at stand: the first column's rows below the title, then
  // the second column shown for the pointed row (picture coordinates).
  std::vector<Rect> hitAreas() const;
  // The tree lines of the shown first-level rows (row 0 the title).
  const std::vector<int>& rows() const { return rows_; }

 private:
  void drawRow(Bitmap& target, int x, int xc, int y, bool head, bool lit, int line);
  void drawSecondColumn(int lit);
  bool flagSet(int line) const;
  const SelectionTreeLines* tree() const;

  SelectionTreeParts parts_;
  SelectionTreeDefinition def_;
  std::array<Bitmap, 6> frames_;
  Bitmap headNormal_, headLit_, rowNormal_, rowLit_;

  int tree_ = -1;
  std::vector<int> rows_;
  std::vector<int> second_;
  int secondOffset_ = 0;
  int firstPointed_ = -1;   // row of the first column, −1 none
  int secondPointed_ = -1;  // entry of the second column, −1 none
  std::string target_;
};

}  // namespace zorvel

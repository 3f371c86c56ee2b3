/*
 * Runs a two-column menu over the current picture and calls the script named by the picked entry.
 * show() builds the frame and first column in layers.spare, which then serves as the unlit
 * background: hover() restores layers.screen from it before drawing highlights. hover() also
 * leaves the pointed entry's target in target_, and chooseHovered() acts on that string rather
 * than on a position. rows_ and second_ hold line numbers within the tree that tree_ selects, not
 * labels or targets.
 */
#include "screens/selection_tree.h"

#include "audio/audio.h"
#include "base/log.h"
#include "base/sjis.h"
#include "graphics/layers.h"
#include "graphics/window_graphics.h"
#include "platform/platform.h"
#include "script/script_engine.h"
#include "state/variables.h"
#include "text/text_display.h"

namespace zorvel {
namespace {

// V022 chooses the frame picture "treelv0" … "treelv5".
constexpr int kFrameVariable = 22;
constexpr int kRowPitch = 41;
constexpr int kTop = 72;
constexpr int kFirstX = 178, kFirstCentre = 316;
constexpr int kSecondX = 442, kSecondCentre = 580;
constexpr Rect kSecondColumn{442, 72, 284, 660};
constexpr int kNormalColour = 0, kLitColour = 2;

}  // namespace

void SelectionTree::loadDefinition() {
  if (parts_.engine.loadScript("seltree", ScriptTarget::Definition))
    def_ = readSelectionTreeDefinition(parts_.scripts.definition().script());
  const ArchiveSet& a = parts_.archives;
  for (int i = 0; i < int(frames_.size()); ++i)
    loadPicture(a, "treelv" + std::to_string(i), frames_[size_t(i)]);
  loadPicture(a, "tree1a", headNormal_);
  loadPicture(a, "tree1b", headLit_);
  loadPicture(a, "tree2a", rowNormal_);
  loadPicture(a, "tree2b", rowLit_);
}

const SelectionTreeLines* SelectionTree::tree() const {
  if (tree_ < 0 || tree_ >= int(def_.trees.size())) return nullptr;
  return &def_.trees[size_t(tree_)];
}

bool SelectionTree::flagSet(int line) const {
  const SelectionTreeLines* t = tree();
  return t && line >= 0 && line < int(t->size()) && parts_.vars.t.test((*t)[size_t(line)].flag);
}

bool SelectionTree::isOpen() const { return parts_.wait.choiceKind == ChoiceKind::SelectionTree; }

std::string SelectionTree::firstLabel() const {
  const SelectionTreeLines* t = tree();
  if (!t || firstPointed_ < 0 || firstPointed_ >= int(rows_.size())) return {};
  return (*t)[size_t(rows_[size_t(firstPointed_)])].label;
}

std::string SelectionTree::secondLabel() const {
  const SelectionTreeLines* t = tree();
  if (!t || secondPointed_ < 0 || secondPointed_ >= int(second_.size())) return {};
  return (*t)[size_t(second_[size_t(secondPointed_)])].label;
}

// Dereferences tree() unchecked, so tree_ and line must be valid before the call.
void SelectionTree::drawRow(Bitmap& target, int x, int xc, int y, bool head, bool lit, int line) {
  const Bitmap& picture = head ? (lit ? headLit_ : headNormal_) : (lit ? rowLit_ : rowNormal_);
  if (!picture.empty()) parts_.layers.pixels.drawTopBottom(target, x, picture, y);
  parts_.text.drawCentredString(target, xc, y + 5, (*tree())[size_t(line)].label,
                                lit ? kLitColour : kNormalColour);
}

bool SelectionTree::show(int number) {
  if (number < 0 || number >= int(def_.trees.size()) || def_.trees[size_t(number)].empty()) {
    logWarn("seltree: the definition has no tree ", number);
    return false;
  }
  Layers& layers = parts_.layers;
  parts_.windowGraphics.closeWindow();
  parts_.host.busy = true;
  layers.spare = layers.screen;
  const int frame = parts_.vars.v(kFrameVariable);
  if (frame >= 0 && frame < int(frames_.size()) && !frames_[size_t(frame)].empty())
    layers.pixels.drawTopBottom(layers.spare, 39, frames_[size_t(frame)], 11);
  tree_ = number;
  target_.clear();
  rows_.assign(1, 0);
  second_.clear();
  secondOffset_ = 0;
  firstPointed_ = secondPointed_ = -1;
  drawRow(layers.spare, kFirstX, kFirstCentre, kTop, true, false, 0);
  for (int line : firstLevelLines(*tree())) {
    if (!flagSet(line)) continue;
    // Entries with unset flags leave no gap: after the title and one entry, the next goes to row
    // 2, at y 72 + 82 = 154.
    const int r = int(rows_.size());
    drawRow(layers.spare, kFirstX, kFirstCentre, kTop + kRowPitch * r, false, false, line);
    rows_.push_back(line);
  }
  layers.screen = layers.spare;
  presentScreen(parts_.platform, layers);
  parts_.wait.choiceKind = ChoiceKind::SelectionTree;
  parts_.host.busy = false;
  return true;
}

void SelectionTree::drawSecondColumn(int lit) {
  Bitmap& screen = parts_.layers.screen;
  // The first entry takes the head look but can be chosen like the others; a lit of -1 highlights
  // none.
  for (int k = 0; k < int(second_.size()); ++k)
    drawRow(screen, kSecondX, kSecondCentre, kTop + secondOffset_ + kRowPitch * k, k == 0, k == lit,
            second_[size_t(k)]);
}

void SelectionTree::hover(int x, int y) {
  const SelectionTreeLines* t = tree();
  if (!t) return;
  Layers& layers = parts_.layers;
  const int n = int(rows_.size());
  // Outside the columns the selection is dropped and the second column disappears. With three rows
  // the lower limit is 72 + 123 = 195; it does not apply right of x 490, where the second column
  // may reach lower.
  if (x < 227 || y < kTop || (x <= 490 && y >= kTop + kRowPitch * n)) {
    target_.clear();
    firstPointed_ = secondPointed_ = -1;
    second_.clear();
    layers.screen = layers.spare;
    presentScreen(parts_.platform, layers);
    return;
  }
  if (x <= 490) {
    // Row 0 covers y 72 to 112, y 113 to 153 gives 1 and 154 gives 2. The check above keeps r
    // below rows_.size().
    const int r = y <= 112 ? 0 : (y - 113) / kRowPitch + 1;
    if (r == firstPointed_ && secondPointed_ < 0) return;
    layers.screen = layers.spare;
    const int line = rows_[size_t(r)];
    drawRow(layers.screen, kFirstX, kFirstCentre, kTop + kRowPitch * r, r == 0, true, line);
    second_.clear();
    const std::string& target = r == 0 ? std::string() : (*t)[size_t(line)].target;
    // An entry with its own target is a final choice; one without opens the second column, filled
    // with its flagged entries up to kMaxSecondRows.
    if (r > 0 && target.empty()) {
      for (int entry : secondLevelLines(*t, line))
        if (flagSet(entry) && int(second_.size()) < kMaxSecondRows) second_.push_back(entry);
      const int count = int(second_.size());
      // The column starts beside its row unless that would take it past twelve rows. Row 5 with 3
      // entries gives 205; row 10 with 5 gives 492 - 205 = 287, so the last entry ends at y 72 +
      // 492 = 564.
      secondOffset_ = r + count > 12 ? 492 - kRowPitch * count : kRowPitch * r;
      drawSecondColumn(-1);
    }
    firstPointed_ = r;
    secondPointed_ = -1;
    target_ = r == 0 ? std::string() : target;
    presentScreen(parts_.platform, layers);
    return;
  }
  if (x > 702) {
    target_.clear();
    secondPointed_ = -1;
    return;
  }
  // The second column.
  layers.screen.copyFrom(layers.spare, kSecondColumn, kSecondColumn.x, kSecondColumn.y);
  int k = -1;
  // With an offset of 82, entry 0 covers y 154 to 194 and y 195 gives 1. Above the first entry or
  // past the last, k is -1 and nothing is selected.
  if (y >= kTop + secondOffset_)
    k = y - kTop < secondOffset_ + kRowPitch ? 0 : (y - secondOffset_ - 113) / kRowPitch + 1;
  if (k >= int(second_.size())) k = -1;
  drawSecondColumn(k);
  secondPointed_ = k;
  target_ = k >= 0 ? (*t)[size_t(second_[size_t(k)])].target : std::string();
  presentScreen(parts_.platform, layers);
}

std::vector<Rect> SelectionTree::hitAreas() const {
  std::vector<Rect> areas;
  if (!isOpen()) return areas;
  // The columns as hover() tells them apart: the first up to x 490, the second up to 702.
  for (int r = 1; r < int(rows_.size()); ++r)
    areas.push_back({227, kTop + kRowPitch * r, 490 - 227 + 1, kRowPitch});
  for (int k = 0; k < int(second_.size()); ++k)
    areas.push_back({491, kTop + secondOffset_ + kRowPitch * k, 702 - 491 + 1, kRowPitch});
  return areas;
}

void SelectionTree::chooseHovered() {
  if (!isOpen()) return;
  if (parts_.wait.skipMode == SkipMode::Off)
    parts_.audio.playSystemSound(parts_.script.flow.decisionSound);
  // With nothing selected the tree stays open, although the click has already sounded unless
  // skipping.
  if (target_.empty()) return;
  const std::string target = target_;
  // A target is a script name with an optional label: "abc:2" loads abc and jumps to 2; without a
  // colon the whole string is the name.
  const size_t colon = target.find(':');
  const std::string name = target.substr(0, colon);
  CallStack& calls = parts_.scripts.callStack();
  RunBuffer& run = parts_.scripts.run();
  if (calls.full()) {
    logWarn("seltree: call of \"", sjisToUtf8(name), "\" refused, the call stack already holds ",
            CallStack::kMaxDepth, " levels");
  } else {
    // The return position must be read before loadScript replaces the running script; enter()
    // follows only a successful load.
    calls.storeReturn(run.readPos);
    if (parts_.engine.loadScript(name, ScriptTarget::Run)) {
      parts_.script.waitReset();
      calls.enter(name);
      if (colon != std::string::npos) parts_.script.jumpToLabel(target.substr(colon + 1));
      parts_.text.setTextColour(0);
    } else {
      logWarn("seltree: no script \"", sjisToUtf8(name), "\"; the script goes on after seltree");
    }
  }
  Layers& layers = parts_.layers;
  // Also reached after a refused call or failed load: the plain scene replaces the menu and the
  // pending choice ends, so the script can go on.
  layers.paintBox.copyFrom(layers.scene, kScreenRect, 0, 0);
  layers.screen.copyFrom(layers.scene, kScreenRect, 0, 0);
  flushPaintBox(parts_.platform, layers);
  parts_.wait.choiceKind = ChoiceKind::None;
  tree_ = -1;
  target_.clear();
  rows_.clear();
  second_.clear();
  firstPointed_ = secondPointed_ = -1;
}

}  // namespace zorvel

/*
 * Runs the scene recollection screen: a paged list of unlocked scenes, ten play lists edited by
 * dragging, a small picture slideshow of a scene, and replay of a queue of scenes. The definition
 * read at the start gives the numbered lines on which the rest depends: cells, play lists, queue
 * and unlock flags hold line numbers, and 0 stands for nothing. Drawing goes to the screen layer
 * and is then presented, while highlights and the drag label touch the paint box alone. Opening
 * saves the calling script's place, replays overwrite the run script, and the end of the queue
 * puts that place back and shows the screen again.
 */
#include "screens/recollection.h"

#include <algorithm>

#include "audio/audio.h"
#include "base/log.h"
#include "base/sjis.h"
#include "dialogs/play_list_name.h"
#include "formats/slot_file.h"
#include "graphics/layers.h"
#include "graphics/scene_arguments.h"
#include "graphics/scene_control.h"
#include "graphics/window_graphics.h"
#include "platform/platform.h"
#include "script/script_engine.h"
#include "state/system_variables.h"
#include "state/variables.h"
#include "text/plain_text.h"

namespace zorvel {
namespace {

// "ＭＳ Ｐゴシック"
constexpr std::string_view kFace = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";
constexpr int kListTextHeight = 11;
constexpr int kPanelTextHeight = 12;
constexpr int kNameTextHeight = 22;

constexpr Colour kWhite = makeColour(255, 255, 255);
constexpr Colour kBlack = makeColour(0, 0, 0);
constexpr Colour kLime = makeColour(0, 255, 0);
constexpr Colour kBlue = makeColour(0, 0, 255);
constexpr Colour kLabelGrey = makeColour(192, 192, 192);

// Three columns of 166 pixels fill the width of 498, and rows of 15 pixels give 28 rows in the
// height of 420. cellX, cellY and cellAt repeat these figures and must change with them.
constexpr Rect kPageArea{25, 155, 498, 420};    // x 25–522, y 155–574
// The text area begins 6 pixels to the right of the picture behind it, so panel text has a left
// margin while the background is restored from the picture's own edge.
constexpr Rect kPanelArea{576, 160, 200, 350};  // x 576–775, y 160–509
constexpr Rect kPanelPicture{570, 160, 200, 350};
constexpr Rect kPlayListButtons{420, 20, 180, 80};
constexpr Rect kNameArea{420, 104, 380, 30};
constexpr Rect kPreviewArea{211, 21, 160, 120};
// One tab of the page strip is 46 pixels high and 20 wide. The strip picture holds the plain tabs
// in its left 20 pixels and the lit ones in the next 20.
constexpr int kStripX = 520, kStripY = 402, kStripTab = 46;
constexpr int kPanelRowHeight = 14;
// Ticks between two pictures of the slideshow.
constexpr int kPreviewTicks = 9;
// Ticks within which a second left press on a scene counts as a double click.
constexpr int kDoubleClickTicks = 5;

// The number is what pressButton switches on, and hover_ stores it as 300 plus the number.
struct Button {
  int number;
  Rect rect;
};
constexpr Button kButtons[] = {
    {1, {718, 0, 84, 32}},     // exit
    {2, {705, 517, 80, 80}},   // play
    {3, {558, 545, 128, 45}},  // clear
    {7, {609, 38, 125, 46}},   // name
};

// The right and bottom edges are outside, so neighbouring rectangles never both claim a pixel.
bool inside(Rect r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

Rect tabRect(int k) { return {20, 20 + 30 * k, 178, 30}; }
// Five buttons to a row: k = 7 gives column 2 and row 1, so x = 492 and y = 60. onMouseMove does
// the reverse sum.
Rect listButtonRect(int k) { return {420 + 36 * (k % 5), 20 + 40 * (k / 5), 36, 40}; }
int cellX(int c) { return 25 + 166 * (c % 3); }
int cellY(int c) { return 155 + 15 * (c / 3); }

// The caller must already know that the point is in kPageArea. For x = 200, y = 190 the column is
// 175 / 166 = 1 and the row 35 / 15 = 2, so the cell is 2 * 3 + 1 = 7. The result can still reach
// kCells or more, so callers compare it before indexing.
int cellAt(int x, int y) {
  const int column = std::min((x - kPageArea.x) / 166, 2);
  return (y - kPageArea.y) / 15 * 3 + column;
}

}  // namespace

// ---- Play-list edits ----

namespace playList {

// Moves the later rows up by one and empties the last, so a list without gaps stays without gaps.
void removeRow(PlayList& list, int r) {
  if (r < 0 || r >= kPlayListRows) return;
  for (int i = r; i + 1 < kPlayListRows; ++i) list[size_t(i)] = list[size_t(i) + 1];
  list[kPlayListRows - 1] = 0;
}

// On a filled row the entries from t on move down and the last row's entry falls off if the list
// was full. On an empty row the line goes to the first free row instead of t, which keeps gaps
// out: with two entries, a drop on row 6 lands in row 2.
void insertAt(PlayList& list, int t, int32_t line) {
  if (t < 0 || t >= kPlayListRows || line <= 0) return;
  if (list[size_t(t)] != 0) {
    for (int i = kPlayListRows - 2; i >= t; --i) list[size_t(i) + 1] = list[size_t(i)];
    list[size_t(t)] = line;
    return;
  }
  for (int i = 0; i < kPlayListRows; ++i) {
    if (list[size_t(i)] == 0) {
      list[size_t(i)] = line;
      return;
    }
  }
}

// Ends the list at its first empty entry. What follows is cleared rather than moved up, so 5, 0, 7
// becomes 5, 0, 0.
void closeUp(PlayList& list) {
  auto firstEmpty = std::find(list.begin(), list.end(), 0);
  std::fill(firstEmpty, list.end(), 0);
}

}  // namespace playList

// ---- Definition and unlocking ----

void Recollection::loadDefinition() {
  // Without the script the list shrinks to a lone end label with no categories, so the drawing
  // code finds nothing to show and returns early.
  if (!parts_.engine.loadScript("sys_flashbak", ScriptTarget::Definition)) {
    logInfo("the game has no sys_flashbak: recollection mode has no scenes");
    def_ = RecollectionDefinition{};
    def_.lines.push_back(RecollectionLine{":END", ""});
    return;
  }
  def_ = readRecollectionDefinition(parts_.scripts.definition().script());
  // Play lists read back from kaiso.dat may name lines this list does not have as scenes.
  for (auto& list : parts_.playLists.lists) {
    // An entry becomes 0 when its line is out of range or carries no scene, such as a heading. The
    // bounds are tested before the index is used.
    for (int32_t& line : list)
      if (line < 0 || line >= int(def_.lines.size()) || def_.lines[size_t(line)].scene.empty())
        line = 0;
    // Entries past the visible rows are kept at 0.
    std::fill(list.begin() + kPlayListRows, list.end(), 0);
    playList::closeUp(list);
  }
}

// The name is put in upper case before the search, and a script that is no listed scene changes
// nothing.
void Recollection::unlock(std::string_view scriptName) {
  const int n = def_.findScene(sjisUpper(scriptName));
  if (n < 0) return;
  auto& flags = parts_.vars.recollectionFlags;
  flags.set(n);
  // The nearest heading above the scene is unlocked with it, so a heading becomes readable as soon
  // as one scene below it has been seen. A bare "*" is a spacer and is passed over in this walk.
  for (int i = n - 1; i >= 1; --i) {
    const std::string& text = def_.lines[size_t(i)].text;
    if (isRecollectionHeading(text) && text != "*") {
      flags.set(i);
      return;
    }
  }
}

bool Recollection::unlocked(int line) const { return parts_.vars.recollectionFlags.test(line); }

// Gives an empty text for a line outside the definition, so drawing code may pass on whatever
// number a list holds.
std::string_view Recollection::lineText(int line) const {
  if (line < 0 || line >= int(def_.lines.size())) return {};
  return def_.lines[size_t(line)].text;
}

// During a replay the screen mode is Game, so the replay kind has to be asked as well.
bool Recollection::isOpen() const {
  return parts_.host.screenMode == ScreenMode::Recollection ||
         parts_.script.flow.replayKind == ReplayKind::Recollection;
}

// The scene name comes from the queue entry now playing. The position is clamped because
// startReplay can step it to kPlayListEntries, one past the last entry.
std::string Recollection::replayedScene() const {
  if (parts_.script.flow.replayKind != ReplayKind::Recollection) return {};
  const int line = queue_[size_t(std::clamp(queuePos_, 0, kPlayListEntries - 1))];
  if (line <= 0 || line >= int(def_.lines.size())) return {};
  return def_.lines[size_t(line)].scene;
}

// ---- Entering and drawing ----

bool Recollection::loadPictures() {
  const ArchiveSet& a = parts_.archives;
  bool ok = loadPicture(a, "ss_kaiso", look_);
  if (!ok) {
    logWarn("recollection: no picture ss_kaiso; the screen is drawn on black");
    look_.resize(kScreenWidth, kScreenHeight);
    look_.fill(kBlack);
  }
  // Without the lit picture the plain one stands in, and highlighting then copies the same pixels
  // and shows no change. A missing strip leaves an empty bitmap, which drawTabs tests for.
  if (!loadPicture(a, "ss_kaiso2", lit_)) lit_ = look_;
  if (!loadPicture(a, "ss_kaiso_p", strip_)) strip_ = Bitmap{};
  dragLabel_.resize(160, 16);
  panelBackground_.resize(kPanelPicture.w, kPanelPicture.h);
  panelBackground_.fill(kBlack);
  // Cut out of look_, so this must come after look_ has been loaded or filled with black.
  panelBackground_.copyFrom(look_, kPanelPicture, 0, 0);
  previewPicture_.resize(kPreviewArea.w, kPreviewArea.h);
  previewShrunk_.resize(kPreviewArea.w, kPreviewArea.h);
  picturesLoaded_ = true;
  // Reports on the main picture alone; the other two have their fallbacks above.
  return ok;
}

// Frees the bitmaps and clears the flag by which finishReplay knows that it must load them again.
void Recollection::releasePictures() {
  for (Bitmap* b :
       {&look_, &lit_, &strip_, &dragLabel_, &panelBackground_, &previewPicture_, &previewShrunk_})
    *b = Bitmap{};
  picturesLoaded_ = false;
}

void Recollection::open() {
  loadPictures();
  currentList_ = 0;
  category_ = 0;
  pages_.fill(0);
  hover_ = 0;
  drag_ = Drag{};
  previewing_ = false;
  doubleClickTicks_ = 0;
  // The place in the calling script is copied now because startReplay loads other scripts into
  // this same buffer and empties the call stack. restoreReturnPoint reads the copy.
  const RunBuffer& run = parts_.scripts.run();
  returnPoint_.script = std::string(run.loadedName.view());
  returnPoint_.readPos = run.readPos;
  returnPoint_.calls = parts_.scripts.callStack();
  parts_.host.screenMode = ScreenMode::Recollection;
  drawTabs();
}

int Recollection::pageCount() const {
  if (category_ >= int(def_.categories.size())) return 0;
  return int(def_.categories[size_t(category_)].size());
}

// Rebuilds the whole screen layer for the current category and page, then presents it. It is
// called on opening, on a change of tab or page, and after a replay.
void Recollection::drawTabs() {
  Bitmap& screen = parts_.layers.screen;
  ensureScreenSize(screen);
  screen.fill(kBlack);
  screen.copyFrom(look_, kScreenRect, 0, 0);
  lightRect(screen, tabRect(category_));
  const int n = pageCount();
  if (n > 1 && !strip_.empty()) {
    // First the plain tabs for n pages, then the lit tab over the current one. With three pages
    // and page 1 open, the lit tab is copied from y = 46 to y = 402 + 46 = 448.
    screen.copyFrom(strip_, {0, 0, 20, kStripTab * n}, kStripX, kStripY);
    const int p = page();
    screen.copyFrom(strip_, {20, kStripTab * p, 20, kStripTab}, kStripX, kStripY + kStripTab * p);
  }
  // Auto and skip are switched off here, so neither stays in force on this screen after a replay.
  parts_.vars.setS(Sys::AutoLevel, 0);
  parts_.vars.setS(Sys::SkipButtonLook, 0);
  parts_.wait.skipMode = SkipMode::Off;
  drawPage();
  drawPanel();
  // The fresh picture carries no highlight, so no earlier hover may be remembered; otherwise the
  // next move onto the same item would not light it.
  hover_ = 0;
  showAll();
}

void Recollection::drawCellText(Bitmap& target, int cell, std::string_view sjis, Colour colour,
                                bool bold) {
  GlyphSource& glyphs = parts_.platform.glyphs();
  PlainTextStyle style{std::string(kFace), kListTextHeight, bold, kBlack};
  const int x = cellX(cell), y = cellY(cell);
  // White text gets a black shadow one pixel right and down. The hover colour is drawn over text
  // already shadowed, so it needs none.
  if (colour == kWhite) drawPlainText(glyphs, target, x + 1, y + 1, sjis, style);
  style.colour = colour;
  drawPlainText(glyphs, target, x, y, sjis, style);
}

// Fills cells_ along with the drawing; an entry of 0 means the cell cannot be pointed at. The
// early returns therefore leave an empty page that ignores the mouse.
void Recollection::drawPage() {
  cells_.fill(0);
  if (category_ >= int(def_.categories.size())) return;
  const auto& labels = def_.categories[size_t(category_)];
  if (page() >= int(labels.size())) return;
  const int section = def_.findSection(labels[size_t(page())]);
  if (section < 0) return;
  Bitmap& screen = parts_.layers.screen;
  int c = 0;
  // Reads on from the section's label until the next label, the end of the list, 149 lines or a
  // full page, whichever comes first.
  for (int i = section + 1, count = 0; i < int(def_.lines.size()) && count < 149 && c < kCells;
       ++i, ++count) {
    const RecollectionLine& line = def_.lines[size_t(i)];
    if (line.text.starts_with(':')) break;
    if (isRecollectionHeading(line.text)) {
      // A heading starts a new row: c = 4 rounds up to 6, while c = 6 stays. It can reach kCells
      // this way, hence the second test.
      c = (c + 2) / 3 * 3;
      if (c >= kCells) break;
      const bool open = unlocked(i);
      // An unlocked heading loses its leading mark. A locked one is not drawn but still takes its
      // row, so the layout does not move when it opens; a locked bare "*" likewise makes an empty
      // row.
      const std::string_view shown = open ? std::string_view(line.text).substr(1) : line.text;
      if (open && !shown.empty()) drawCellText(screen, c, shown, kWhite, true);
      if (!shown.empty()) c += 3;
    } else {
      if (unlocked(i)) {
        cells_[size_t(c)] = i;
        drawCellText(screen, c, line.text, kWhite, false);
      }
      // A locked scene also uses up its cell, left blank and at 0, so the others keep their
      // places.
      ++c;
    }
  }
}

// An empty name is filled with a default on first use and stored, so list 0 becomes "Record Slot
// 1" in the saved names and not just on the screen.
std::string Recollection::playListName(int k) {
  auto& field = parts_.playLists.names[size_t(k)];
  if (field.text().empty()) field.set("Record Slot " + std::to_string(k + 1));
  return field.text();
}

void Recollection::drawPanelEntry(Bitmap& target, int row, Colour colour) {
  const int32_t line = currentList()[size_t(row)];
  PlainTextStyle style{std::string(kFace), kPanelTextHeight, false, colour};
  drawPlainText(parts_.platform.glyphs(), target, kPanelArea.x,
                kPanelArea.y + kPanelRowHeight * row, lineText(line), style);
}

// Redraws the play-list side on the screen layer without presenting it; callers follow with
// showAll. Rows are drawn down to the first empty one, which relies on lists having no gaps.
void Recollection::drawPanel() {
  Bitmap& screen = parts_.layers.screen;
  screen.copyFrom(look_, kPlayListButtons, kPlayListButtons.x, kPlayListButtons.y);
  screen.copyFrom(look_, kNameArea, kNameArea.x, kNameArea.y);
  screen.copyFrom(panelBackground_, {0, 0, kPanelPicture.w, kPanelPicture.h}, kPanelPicture.x,
                  kPanelPicture.y);
  lightRect(screen, listButtonRect(currentList_));
  PlainTextStyle nameStyle{std::string(kFace), kNameTextHeight, false, kWhite};
  drawPlainText(parts_.platform.glyphs(), screen, 428, 108, playListName(currentList_), nameStyle);
  for (int r = 0; r < kPlayListRows && currentList()[size_t(r)] != 0; ++r)
    drawPanelEntry(screen, r, kWhite);
}

void Recollection::lightRect(Bitmap& target, Rect r) { target.copyFrom(lit_, r, r.x, r.y); }

void Recollection::showAll() { presentScreen(parts_.platform, parts_.layers); }

void Recollection::restoreScreen() { showAll(); }

// ---- Pointer ----

int Recollection::sceneOfHover() const {
  // hover_ is one number for all targets: 1 + cell for the page, 200 + row for the panel, 300 +
  // button number, 400 + play list, and 0 for none.
  if (hover_ >= 1 && hover_ <= kCells) return cells_[size_t(hover_ - 1)];
  if (hover_ >= 200 && hover_ < 200 + kPlayListRows) {
    const auto& list = parts_.playLists.lists[size_t(currentList_)];
    return list[size_t(hover_ - 200)];
  }
  return 0;
}

// Highlights are drawn on the paint box while layers.screen keeps the plain picture, so
// restoreScreen can wipe the old highlight before the new one is drawn. Comparing with hover_
// first avoids redrawing on every small movement. During a drag the label alone follows the
// pointer.
void Recollection::onMouseMove(int x, int y) {
  if (drag_.active) {
    moveDrag(x, y);
    return;
  }
  Layers& layers = parts_.layers;
  Bitmap& shown = layers.paintBox;
  if (inside(kPageArea, x, y)) {
    const int c = cellAt(x, y);
    // Over an empty cell nothing changes: the last highlight and hover_ stay as they are.
    if (c < kCells && 1 + c != hover_ && cells_[size_t(c)] != 0) {
      restoreScreen();
      drawCellText(shown, c, lineText(cells_[size_t(c)]), kLime, false);
      flushPaintBox(parts_.platform, layers, {cellX(c), cellY(c), 166, 15});
      hover_ = 1 + c;
    }
    return;
  }
  if (inside(kPanelArea, x, y)) {
    const int r = (y - kPanelArea.y) / kPanelRowHeight;
    if (r < kPlayListRows && currentList()[size_t(r)] != 0 && hover_ != 200 + r) {
      restoreScreen();
      drawPanelEntry(shown, r, kBlue);
      flushPaintBox(parts_.platform, layers,
                    {kPanelArea.x, kPanelArea.y + kPanelRowHeight * r, kPanelArea.w, 15});
      hover_ = 200 + r;
    }
    return;
  }
  for (const Button& b : kButtons) {
    if (!inside(b.rect, x, y)) continue;
    if (hover_ != 300 + b.number) {
      restoreScreen();
      lightRect(shown, b.rect);
      flushPaintBox(parts_.platform, layers, b.rect);
      hover_ = 300 + b.number;
    }
    return;
  }
  if (inside(kPlayListButtons, x, y)) {
    // The reverse of listButtonRect: x = 500, y = 70 gives 80 / 36 + 5 * (50 / 40) = 7. The list
    // already chosen is lit on the screen layer itself, so it falls through and counts as no
    // hover.
    const int k = (x - kPlayListButtons.x) / 36 + 5 * ((y - kPlayListButtons.y) / 40);
    if (k != currentList_) {
      if (hover_ != 400 + k) {
        restoreScreen();
        lightRect(shown, listButtonRect(k));
        flushPaintBox(parts_.platform, layers, listButtonRect(k));
        hover_ = 400 + k;
      }
      return;
    }
  }
  if (hover_ != 0) restoreScreen();
  hover_ = 0;
}

std::vector<Rect> Recollection::hitAreas() const {
  std::vector<Rect> areas;
  for (int i = 0; i < int(def_.categories.size()); ++i) areas.push_back(tabRect(i));
  for (int c = 0; c < kCells; ++c)
    if (cells_[size_t(c)] != 0) areas.push_back({cellX(c), cellY(c), 166, 15});
  const PlayList& list = parts_.playLists.lists[size_t(currentList_)];
  for (int r = 0; r < kPlayListRows && list[size_t(r)] != 0; ++r)
    areas.push_back(
        {kPanelArea.x, kPanelArea.y + kPanelRowHeight * r, kPanelArea.w, kPanelRowHeight});
  for (int k = 0; k < 10; ++k) areas.push_back(listButtonRect(k));
  for (const Button& b : kButtons) areas.push_back(b.rect);
  return areas;
}

// The order matters: a running slideshow is stopped first, then tabs and page strip answer to
// either button, then right starts a slideshow, and the rest is for the left button. Double clicks
// are tested before drags, because the first press of a pair has already begun one.
void Recollection::onMouseDown(int x, int y, MouseButton button) {
  if (previewing_) stopPreview();
  for (int i = 0; i < int(def_.categories.size()); ++i) {
    if (i != category_ && inside(tabRect(i), x, y)) {
      category_ = i;
      drawTabs();
      return;
    }
  }
  const int n = pageCount();
  if (n > 1 && x >= kStripX && x < kStripX + 20 && y >= kStripY && y < kStripY + kStripTab * n) {
    pages_[size_t(category_)] = (y - kStripY) / kStripTab;
    drawTabs();
    return;
  }
  if (button == MouseButton::Right) {
    if (const int line = sceneOfHover(); line > 0) startPreview(line);
    hover_ = 0;
    return;
  }
  if (button != MouseButton::Left) return;
  if (doubleClickTicks_ > 0) {
    if (const int line = sceneOfHover(); line > 0) {
      doubleClickTicks_ = 0;
      // A double click plays this one scene, so the queue holds it alone and the 0 after it ends
      // the replay.
      queue_.fill(0);
      queue_[0] = line;
      startReplay(0);
      return;
    }
  }
  if (inside(kPageArea, x, y)) {
    const int c = cellAt(x, y);
    if (c < kCells && cells_[size_t(c)] != 0) {
      // The source is a definition line for a drag from the page, but a row of the play list for
      // one from the panel. drop tells them apart by fromPanel.
      startDrag(false, cells_[size_t(c)], x, y, cellX(c), cellY(c), lineText(cells_[size_t(c)]));
      doubleClickTicks_ = kDoubleClickTicks;
      return;
    }
  }
  if (hover_ >= 200 && hover_ < 200 + kPlayListRows) {
    const int r = hover_ - 200;
    if (currentList()[size_t(r)] != 0) {
      startDrag(true, r, x, y, kPanelArea.x, kPanelArea.y + kPanelRowHeight * r,
                lineText(currentList()[size_t(r)]));
      doubleClickTicks_ = kDoubleClickTicks;
    }
  } else if (hover_ > 300 && hover_ <= 307) {
    pressButton(hover_ - 300);
  } else if (hover_ >= 400 && hover_ < 410) {
    currentList_ = hover_ - 400;
    hover_ = 0;
    drawPanel();
    showAll();
  }
}

void Recollection::startDrag(bool fromPanel, int source, int x, int y, int labelX, int labelY,
                             std::string_view text) {
  dragLabel_.fill(kLabelGrey);
  GlyphSource& glyphs = parts_.platform.glyphs();
  PlainTextStyle style{std::string(kFace), kListTextHeight, false, kBlack};
  drawPlainText(glyphs, dragLabel_, 3, 3, text, style);
  style.colour = kWhite;
  drawPlainText(glyphs, dragLabel_, 2, 2, text, style);
  // The grab offset keeps the label at the same place under the pointer: a press at (200, 190) on
  // the cell at (191, 185) gives (9, 5).
  drag_ = Drag{true, fromPanel, source, labelX, labelY, x - labelX, y - labelY};
  parts_.layers.paintBox.copyFrom(dragLabel_, {0, 0, 160, 16}, labelX, labelY);
  flushPaintBox(parts_.platform, parts_.layers, {labelX, labelY, 160, 16});
}

void Recollection::moveDrag(int x, int y) {
  Layers& layers = parts_.layers;
  const Rect old{drag_.x, drag_.y, 160, 16};
  // The old place is repaired before the new label is drawn, since the two rectangles overlap on
  // small moves and the other order would cut into the label.
  layers.paintBox.copyFrom(layers.screen, old, old.x, old.y);
  drag_.x = x - drag_.grabX;
  drag_.y = y - drag_.grabY;
  layers.paintBox.copyFrom(dragLabel_, {0, 0, 160, 16}, drag_.x, drag_.y);
  flushPaintBox(parts_.platform, layers, old);
  flushPaintBox(parts_.platform, layers, {drag_.x, drag_.y, 160, 16});
}

void Recollection::onMouseUp(int, int, MouseButton) {
  if (drag_.active) drop();
}

void Recollection::drop() {
  PlayList& list = currentList();
  // The row is chosen by a point inside the label, 50 right and 10 down from its corner, not by
  // the pointer. A row label not moved hits its own row: row 2 starts at y = 188, and (198 - 160)
  // / 14 = 2, so a plain click leaves the order unchanged.
  const int px = drag_.x + 50, py = drag_.y + 10;
  if (inside(kPanelArea, px, py)) {
    int t = (py - kPanelArea.y) / kPanelRowHeight;
    int32_t line = drag_.source;
    if (drag_.fromPanel) {
      line = list[size_t(drag_.source)];
      playList::removeRow(list, drag_.source);
      // Taking the row out moves the later ones up, so a target below it moves too. In A B C D E,
      // dragging B from row 1 to row 4 gives t = 3 and A C D B E.
      if (drag_.source < t) --t;
    }
    playList::insertAt(list, t, line);
  } else if (drag_.fromPanel) {
    // Dragging a row out of the panel deletes it; a scene from the page dropped elsewhere does
    // nothing.
    playList::removeRow(list, drag_.source);
  }
  playList::closeUp(list);
  drag_ = Drag{};
  drawPanel();
  showAll();
  // What lies under the pointer is pointed at again, so a second press there is a double click.
  hover_ = 0;
  onMouseMove(parts_.host.mouseX, parts_.host.mouseY);
}

void Recollection::pressButton(int button) {
  for (const Button& b : kButtons) {
    if (b.number != button) continue;
    lightRect(parts_.layers.paintBox, b.rect);
    flushPaintBox(parts_.platform, parts_.layers, b.rect);
  }
  switch (button) {
    case 1:  // exit: the script goes on after "kaisou"
      releasePictures();
      for (MenuItem item : {MenuItem::SceneSkip, MenuItem::EndRecollection})
        parts_.platform.setMenuItem(item, MenuItemState{true, false, false});
      hover_ = 0;
      parts_.host.screenMode = ScreenMode::Game;
      break;
    case 2:  // play
      queue_.fill(0);
      // The replay works on a copy, which finishReplay later clears without touching the play
      // list. The fill before it leaves zeros behind the copied rows to end the queue.
      std::copy_n(currentList().begin(), kPlayListRows, queue_.begin());
      if (queue_[0] != 0) startReplay(0);
      break;
    case 3:  // clear
      currentList().fill(0);
      drawPanel();
      showAll();
      break;
    case 7:  // name
      renamePlayList();
      break;
    default:
      break;
  }
}

void Recollection::renamePlayList() {
  // The namespace is needed: without it the name would mean this method and not the dialog
  // function.
  const std::string name = zorvel::renamePlayList(parts_.platform, playListName(currentList_));
  parts_.playLists.names[size_t(currentList_)].set(name);
  hover_ = 0;
  drawPanel();
  showAll();
}

// ---- Preview ----

void Recollection::startPreview(int line) {
  const std::string scene = def_.lines[size_t(line)].scene;
  // The scene is read into the definition buffer, so the script that opened the screen stays in
  // the run buffer. The scene list does not suffer, as def_ was already built from that buffer.
  if (!parts_.engine.loadScript(scene, ScriptTarget::Definition)) {
    logInfo("recollection: no script \"", sjisToUtf8(scene), "\" to preview");
    return;
  }
  previewLines_.clear();
  uint32_t pos = 0;
  while (auto raw = parts_.scripts.readDefinitionLine(pos)) {
    std::string upper = sjisUpper(*raw);
    if (upper.size() < 4) continue;
    // The keyword begins at the second character; the first is skipped. The whole line is in upper
    // case, which the letter tests in previewStep depend on.
    const std::string_view keyword = std::string_view(upper).substr(1, 3);
    // The keyword must end there: "sprmv" (sprites gliding) is no sprite line to show.
    const bool whole = upper.size() == 4 || upper[4] == ' ';
    if ((keyword == "GRA" || keyword == "GRB" || keyword == "SPR") && whole)
      previewLines_.push_back(std::move(upper));
  }
  previewNext_ = 0;
  // One tick, so the first picture comes at the next tick and later ones at the full interval.
  previewTicks_ = 1;
  previewing_ = true;
}

// Repairs the preview area from the screen layer, which the slideshow never draws on.
void Recollection::stopPreview() {
  previewing_ = false;
  previewLines_.clear();
  Layers& layers = parts_.layers;
  layers.paintBox.copyFrom(layers.screen, kPreviewArea, kPreviewArea.x, kPreviewArea.y);
  flushPaintBox(parts_.platform, layers, kPreviewArea);
}

void Recollection::previewStep() {
  // GRB lines are collected but show nothing, so they are passed over without using up a step.
  while (previewNext_ < previewLines_.size() &&
         std::string_view(previewLines_[previewNext_]).substr(1, 3) == "GRB")
    ++previewNext_;
  if (previewNext_ >= previewLines_.size()) {
    stopPreview();
    return;
  }
  // line, argument and keyword all look into previewLines_, which stopPreview clears. That call
  // must therefore stay behind their last use.
  const std::string& line = previewLines_[previewNext_++];
  const bool last = previewNext_ >= previewLines_.size();
  const std::string_view argument = line.size() > 5 ? std::string_view(line).substr(5) : "";
  const std::string_view keyword = std::string_view(line).substr(1, 3);
  SceneControl& scene = parts_.scene;
  Layers& layers = parts_.layers;
  bool readyMade = false;
  if (keyword == "GRA" && !argument.empty() && argument[0] == 'A') {
    std::string name(argument.substr(0, argument.find(',')));
    std::string small = name;
    // For a picture such as A012 a ready-made small one is looked for as T012 and shown as it is.
    // Failing that, the full picture goes into the background layer and the scene is composed and
    // shrunk below.
    small[0] = 'T';
    if (pictureExists(parts_.archives, small) &&
        loadPicture(parts_.archives, small, previewPicture_)) {
      readyMade = true;
    } else {
      loadPicture(parts_.archives, name, layers.background);
      ensureScreenSize(layers.background);
    }
  } else if (keyword == "GRA" && !argument.empty() && argument[0] == 'S') {
    auto digit = [&](size_t i) {
      const char ch = i < argument.size() ? argument[i] : '0';
      const int v = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : 0;
      // One hexadecimal digit per colour part, times 16: "S8F0" gives 128, 240, 0. A missing or
      // unreadable digit counts as 0.
      return uint8_t(16 * v);
    };
    layers.background.fill(makeColour(digit(1), digit(2), digit(3)));
  } else if (keyword == "SPR") {
    scene.spriteCommand(argument);
  } else if (keyword == "GRA" && !argument.empty() && argument[0] == 'B') {
    // A picture line may name its side and transition after the sprite ("B04 R 6"); the
    // slideshow has neither, so only the name goes into the sprite line.
    scene.spriteCommand(parsePictureArgument(argument).name);
  }
  if (readyMade) {
    layers.paintBox.copyFrom(previewPicture_, {0, 0, kPreviewArea.w, kPreviewArea.h},
                             kPreviewArea.x, kPreviewArea.y);
  } else {
    scene.composeScene();
    previewShrunk_ = shrinkThumbnail(layers.scene);
    layers.paintBox.copyFrom(previewShrunk_, {0, 0, kPreviewArea.w, kPreviewArea.h}, kPreviewArea.x,
                             kPreviewArea.y);
  }
  flushPaintBox(parts_.platform, layers, kPreviewArea);
  // The last picture of the slideshow does not stay on the screen.
  if (last) stopPreview();
}

void Recollection::tick() {
  if (doubleClickTicks_ > 0) --doubleClickTicks_;
  if (previewing_ && --previewTicks_ <= 0) {
    previewTicks_ = kPreviewTicks;
    previewStep();
  }
}

// ---- Replay ----

void Recollection::showReplayMenu() {
  Platform& platform = parts_.platform;
  platform.setMenuItem(MenuItem::EndRecollection, MenuItemState{true, true, false});
  // Scene skip depends on whether another entry waits in the queue; the bound is tested first so
  // the last position does not read past the end.
  const bool further = queuePos_ + 1 < kPlayListEntries && queue_[size_t(queuePos_) + 1] != 0;
  platform.setMenuItem(MenuItem::SceneSkip, MenuItemState{true, further, false});
  for (MenuItem item : {MenuItem::QuickLoad, MenuItem::QuickSave, MenuItem::Load, MenuItem::Save})
    platform.setMenuItem(item, MenuItemState{false, true, false});
}

// Plays the first entry from this position that can be loaded, and returns to the screen when a 0
// or the end of the queue is reached. Replay scripts are named after the scene with "k_" in front.
void Recollection::startReplay(int queuePosition) {
  drag_ = Drag{};
  hover_ = 0;
  for (queuePos_ = queuePosition; queuePos_ < kPlayListEntries && queue_[size_t(queuePos_)] != 0;
       ++queuePos_) {
    const int line = queue_[size_t(queuePos_)];
    if (line <= 0 || line >= int(def_.lines.size())) continue;
    const std::string name = "k_" + def_.lines[size_t(line)].scene;
    parts_.script.flow.replayKind = ReplayKind::Recollection;
    parts_.host.screenMode = ScreenMode::Game;
    CallStack& calls = parts_.scripts.callStack();
    // The replay starts with an empty call stack; the caller's frames are safe in returnPoint_.
    calls.depth = 0;
    calls.currentFrame.set(name);
    parts_.script.waitReset();
    parts_.windowGraphics.setWindowShown(false);
    if (parts_.engine.loadScript(name, ScriptTarget::Run)) {
      showReplayMenu();
      return;
    }
    // A scene without its replay script is passed over: the next one plays, or the screen
    // comes back, instead of the player being left in front of a script that cannot run.
    logWarn("recollection: no replay script \"", sjisToUtf8(name), "\"; the scene is passed over");
  }
  finishReplay();
}

// Called outside a recollection replay it does nothing. Otherwise it moves to the next queue
// entry, and startReplay itself finishes when there is none.
void Recollection::endReplay() {
  if (parts_.script.flow.replayKind != ReplayKind::Recollection) return;
  parts_.audio.stopLoopEffect();
  startReplay(queuePos_ + 1);
}

void Recollection::restoreReturnPoint() {
  ScriptStore& scripts = parts_.scripts;
  if (!parts_.engine.loadScript(returnPoint_.script, ScriptTarget::Run))
    logWarn("recollection: the script \"", sjisToUtf8(returnPoint_.script),
            "\" that opened the screen cannot be loaded again");
  // The position is limited to the size of the script now in the buffer, so it must be set after
  // loading. This also covers a failed or shorter reload.
  scripts.run().readPos = std::min(returnPoint_.readPos, scripts.run().size);
  scripts.callStack() = returnPoint_.calls;
}

// The replay kind is cleared before the return point is loaded, so from then on a call to
// endReplay has no effect. Category, page and play list are kept, unlike in open, so the player
// returns to the same view.
void Recollection::finishReplay() {
  ScriptEngine& script = parts_.script;
  script.flow.replayKind = ReplayKind::None;
  script.waitReset();
  restoreReturnPoint();
  parts_.windowGraphics.setWindowShown(false);
  parts_.host.screenMode = ScreenMode::Recollection;
  queue_.fill(0);
  queuePos_ = 0;
  if (!picturesLoaded_) loadPictures();
  drawTabs();
  Platform& platform = parts_.platform;
  for (MenuItem item : {MenuItem::SceneSkip, MenuItem::EndRecollection})
    platform.setMenuItem(item, MenuItemState{true, false, false});
  parts_.audio.requestMusic("1");
  parts_.engine.refreshCommands();
}

}  // namespace zorvel

/*
 * Puts message text on the screen layer and keeps the page's characters in a grid, from which the
 * text can be drawn again. A character is placed by the cursor, stored in the grid, rendered,
 * blended into the screen layer and then copied through the paint box to the window. Repaints
 * restore the background first and draw the grid over it. Layout (window or full screen) and
 * default colour are read from script variables at each use, so a change applies to the next call.
 * The renderer's font is made on first use, which is why the methods that need it begin with
 * ensureFont.
 */
#include "text/text_display.h"

#include <algorithm>
#include <cstring>

#include "base/log.h"
#include "formats/game_definition.h"
#include "graphics/animations.h"
#include "graphics/effects.h"
#include "graphics/layers.h"
#include "graphics/window_graphics.h"
#include "platform/platform.h"
#include "state/engine_state.h"
#include "state/settings.h"
#include "state/variables.h"
#include "text/backlog.h"
#include "text/plain_text.h"

namespace zorvel {
namespace {

constexpr Colour kWhite = makeColour(255, 255, 255);
constexpr Colour kYellow = makeColour(255, 255, 0);
constexpr int kRubyPixelHeight = 9;

// A position far off the picture draws nothing; keeping it in range keeps the sums defined when
// a script piles up rows without ever clearing the page.
int clampCoordinate(int64_t v) { return int(std::clamp<int64_t>(v, -100000, 100000)); }

// A rectangle wholly outside gives a zero or negative size, so callers test empty() before using
// it. One at x = -10 with width 32 becomes x = 0 with width 22.
Rect clipToScreen(Rect r) {
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + r.w, kScreenWidth), y1 = std::min(r.y + r.h, kScreenHeight);
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

// The blend rule of the glyphs over `bytes` bytes: 8-byte groups whose mask is all 0 keep the
// background exactly, the others (d·(255 − m) + c·m) >> 8; a short last group counts its bytes.
void blendGroups(uint8_t* out, const uint8_t* background, const uint8_t* colour,
                 const uint8_t* mask, int bytes) {
  // The group test matters because the formula darkens slightly even at mask 0: a background of
  // 200 would become 200 · 255 >> 8 = 199. The sum never exceeds 255 · 255 = 65025, so it fits 16
  // bits.
  for (int g = 0; g < bytes; g += 8) {
    const int end = std::min(g + 8, bytes);
    bool any = false;
    for (int i = g; i < end; ++i) any |= mask[i] != 0;
    for (int i = g; i < end; ++i) {
      const uint16_t d = background[i], m = mask[i];
      out[i] = any ? uint8_t(uint16_t(d * (255 - m) + colour[i] * m) >> 8) : background[i];
    }
  }
}

}  // namespace

TextDisplay::TextDisplay(const TextDisplayParts& parts)
    : parts_(parts), renderer_(parts.platform.glyphs()) {}

FontRequest TextDisplay::fontFromSettings() const {
  const Settings& s = parts_.settings;
  return FontRequest{s.fontName, s.fontSize, s.fontBold != 0};
}

Colour TextDisplay::defaultColour() const {
  return Colour(uint32_t(parts_.vars.s(Sys::TextColour)));
}

bool TextDisplay::fullScreenLayout() const { return parts_.vars.s(Sys::FullScreenText) != 0; }

// The font is set before the rebuild because the prefilled glyphs are rendered with the font in
// force.
void TextDisplay::createTextFont() {
  fontCreated_ = true;
  renderer_.setFont(fontFromSettings());
  renderer_.rebuildGlyphCache();
}

// The second call decides: text starts in colour number 0, the default colour.
void TextDisplay::selectStartColours() {
  renderer_.setTextColour(1, defaultColour());
  renderer_.setTextColour(0, defaultColour());
}

// Marks the font as created too, so the next ensureFont does not render the prefilled glyphs a
// second time.
void TextDisplay::applyFontSettings() {
  fontCreated_ = true;
  renderer_.setFont(fontFromSettings());
  renderer_.rebuildGlyphCache();
}

void TextDisplay::ensureFont() {
  if (!fontCreated_) {
    createTextFont();
    selectStartColours();
  }
  // Glyphs are rendered at the size the settings hold now: a changed size reaches every glyph
  // not yet cached even before the cache is rebuilt (face and weight wait for the rebuild).
  if (renderer_.font().pixelHeight != parts_.settings.fontSize) {
    FontRequest font = renderer_.font();
    font.pixelHeight = parts_.settings.fontSize;
    renderer_.setFont(font);
  }
}

bool TextDisplay::windowShown() const { return parts_.windowGraphics.windowShown(); }

void TextDisplay::resetCursor() { state_.cursor = TextCursor{}; }

void TextDisplay::setWideSpacing(bool on) { state_.wideSpacing = on; }

void TextDisplay::setTextColour(int colour) { state_.colourNumber = colour; }

void TextDisplay::nextRow() {
  state_.cursor.column = 0;
  // The row only grows within a page; a page that is never cleared stops growing far below it.
  if (state_.cursor.row < 100000) state_.cursor.row += 1;
}

// Resets the state of the page only; the pixels stay until the caller restores the background.
void TextDisplay::clearTextGrid() {
  state_.grid.clear();
  state_.cursor = TextCursor{};
  state_.wideSpacing = false;
  state_.colourNumber = 0;
  state_.pageCharCount = 0;
}

void TextDisplay::showScreenRect(Rect area) {
  area = clipToScreen(area);
  if (area.empty()) return;
  parts_.layers.paintBox.copyFrom(parts_.layers.screen, area, area.x, area.y);
  flushPaintBox(parts_.platform, parts_.layers, area);
}

void TextDisplay::drawGlyphAt(int x, int y) {
  renderer_.drawGlyph(parts_.layers.screen, x, y);
  if (parts_.animations.backgroundRunning())
    parts_.animations.drawIntoFrames([&](Bitmap& frame) { renderer_.drawGlyph(frame, x, y); });
  // The cell's rectangle covers the shadow as well: its mask is empty in the edge columns, so
  // columns 1 to 30, drawn one pixel right, end at column 31 of the 32.
  showScreenRect(Rect{x, y, kCellWidth, kCellHeight});
}

void TextDisplay::outputCharacter(std::string_view bytes) {
  if (bytes.empty()) return;
  ensureFont();
  // This must come before the placement, since clearing resets the cursor and empties the grid.
  if (!windowShown()) clearTextWindow();
  const GameDefinition& d = parts_.definition;
  const bool window = !fullScreenLayout();
  TextCursor& cursor = state_.cursor;
  const Placement p =
      placeCharacter(cursor, bytes, window, window ? d.textColumns : d.fullTextColumns);
  if (p.wrapped) parts_.backlog.commitLine();
  // Beyond the grid a character is still drawn while it is on the picture, but never stored.
  state_.grid.store(p.row, p.column, bytes);
  // Columns count bytes, so a two-byte character spans two pitches: with pitch 13, column 4 lies
  // 52 pixels right of the text origin. The products are 64-bit so that large values reach the
  // clamp without overflowing.
  int64_t x, y;
  if (window) {
    x = int64_t(p.column) * d.textPitchX + d.windowX + d.textX;
    y = int64_t(p.row) * d.textPitchY + d.windowY + d.textY;
  } else {
    x = int64_t(p.column) * d.fullTextPitchX + d.fullTextX;
    y = int64_t(p.row) * d.fullTextPitchY + d.fullTextY;
  }
  // A character the font cannot draw is still stored and counted, and still moves the cursor.
  if (renderer_.renderCharacter(bytes)) drawGlyphAt(clampCoordinate(x), clampCoordinate(y));
  state_.grid.empty = false;
  state_.pageCharCount += 1;
  advanceCursor(cursor, int(bytes.size()), state_.wideSpacing && window);
}

// Starts a new page, and brings the window up if it was hidden. The page state is reset first,
// then the background is restored in one of four ways, by layout and by whether the window was
// already shown.
void TextDisplay::clearTextWindow() {
  ensureFont();
  TextDisplayParts& e = parts_;
  Layers& l = e.layers;
  WindowGraphics& wg = e.windowGraphics;
  const GameDefinition& d = e.definition;
  // The grid has to be empty before the repaints below, or redrawMessageText would put the old
  // text back.
  clearTextGrid();
  // Written before the renderer's colour is chosen, because defaultColour reads this variable.
  e.vars.setS(Sys::TextColour, int32_t(kWhite));
  renderer_.setTextColour(0, defaultColour());
  if (!fullScreenLayout()) {
    if (wg.windowShown()) {
      const Bitmap& bg = wg.windowBackground();
      l.screen.copyFrom(bg, Rect{0, 0, bg.width(), bg.height()}, d.windowX, d.windowY);
      if (e.animations.backgroundRunning()) e.animations.pasteWindowIntoFrames();
      showScreenRect(Rect{d.windowX, d.windowY, bg.width(), bg.height()});
    } else {
      // repaintMessageWindow returns at once for a hidden window, so the flag is set before it is
      // called.
      wg.setWindowShown(true);
      // A window shown for the first time by text needs its background from the scene.
      wg.recomputeWindowBackground();
      repaintMessageWindow();
      presentScreen(e.platform, e.layers);
    }
  } else {
    if (wg.windowShown()) {
      l.screen.copyFrom(l.novelBackdrop, kScreenRect, 0, 0);
      repaintMessageWindow();
    } else {
      // The outgoing picture is saved before the backdrop overwrites the screen layer, so that
      // both exist when the transition runs. In skip mode there is no transition, and
      // presentScreen below shows the result directly.
      l.previous.copyFrom(l.screen, kScreenRect, 0, 0);
      l.screen.copyFrom(l.novelBackdrop, kScreenRect, 0, 0);
      e.links.refreshQuickButtons();
      if (e.wait.skipMode == SkipMode::Off) e.effects.runTransition(1);
      wg.setWindowShown(true);
    }
    presentScreen(e.platform, e.layers);
  }
  e.links.forgetSpeaker();
}

// Rebuilds the window on the screen layer from back to front: background, quick buttons, then the
// text from the grid. Neither the background copy nor the text is shown from here, so the caller
// presents the screen afterwards, as clearTextWindow does.
void TextDisplay::repaintMessageWindow() {
  TextDisplayParts& e = parts_;
  WindowGraphics& wg = e.windowGraphics;
  if (!wg.windowShown()) return;
  Layers& l = e.layers;
  if (!fullScreenLayout()) {
    const Bitmap& bg = wg.windowBackground();
    l.screen.copyFrom(bg, Rect{0, 0, bg.width(), bg.height()}, e.definition.windowX,
                      e.definition.windowY);
    if (e.animations.backgroundRunning()) e.animations.pasteWindowIntoFrames();
  } else {
    l.screen.copyFrom(l.novelBackdrop, kScreenRect, 0, 0);
  }
  e.links.refreshQuickButtons();
  redrawMessageText();
}

void TextDisplay::drawNamePlate(std::string_view name) { drawNamePlate(name, true); }

void TextDisplay::drawNamePlate(std::string_view name, bool show) {
  ensureFont();
  TextDisplayParts& e = parts_;
  const GameDefinition& d = e.definition;
  // Without a NUL, find gives npos and the whole name is kept.
  name = name.substr(0, name.find('\0'));
  Colour colour = kWhite;
  // The search starts at entry 1 and the first match wins; a name not found stays white.
  for (size_t n = 1; n < kNameTableSize; ++n) {
    const NameEntry& entry = d.nameTable[n];
    if (entry.present && entry.name == name) {
      colour = entry.colour;
      break;
    }
  }
  // Page review overrides the colour from the table.
  if (e.host.screenMode == ScreenMode::PageReview) colour = kYellow;
  // This outlasts the plate: defaultColour reads it, so later text in colour number 0 takes the
  // speaker's colour too.
  e.vars.setS(Sys::TextColour, int32_t(colour));

  // The name is drawn on a local plate that is then copied over whole, so an earlier name does not
  // show through.
  Bitmap plate = e.windowGraphics.namePlateBackground();
  if (plate.width() != d.namePlateWidth || plate.height() != d.namePlateHeight)
    plate.resize(d.namePlateWidth, d.namePlateHeight);
  // Byte indices count from 1 in this drawer, so with pitch 13 the first character lands at 4 + 13
  // = 17.
  renderer_.drawTextString(name, 4, plate, 0, 2, d.textPitchX, defaultColour());
  e.layers.screen.copyFrom(plate, Rect{0, 0, plate.width(), plate.height()}, d.namePlateX,
                           d.namePlateY);
  if (show) showScreenRect(Rect{d.namePlateX, d.namePlateY, plate.width(), plate.height()});
}

// The name is kept in the grid as well, so that drawGrid can paint the plate again.
void TextDisplay::showSpeaker(std::string_view name) {
  name = name.substr(0, name.find('\0'));
  state_.grid.setNameRow(name);
  drawNamePlate(name);
}

// Draws a stored page on the screen layer without showing it. A given colourNumber replaces the
// colours stored with the characters.
void TextDisplay::drawGrid(const TextGrid& grid, std::optional<int> colourNumber) {
  ensureFont();
  const GameDefinition& d = parts_.definition;
  const bool window = !fullScreenLayout();
  int firstRow, rows, limit, ox, oy, px, py;
  if (window) {
    // The name row goes to the plate; like the rest it waits on the screen layer, since a redraw
    // is often followed by a transition that must not see it early.
    drawNamePlate(grid.rowText(0), false);
    firstRow = 1, rows = d.textRows, limit = d.textColumns;
    ox = d.windowX + d.textX, oy = d.windowY + d.textY;
    px = d.textPitchX, py = d.textPitchY;
  } else {
    firstRow = 0, rows = d.fullTextRows, limit = d.fullTextColumns;
    ox = d.fullTextX, oy = d.fullTextY, px = d.fullTextPitchX, py = d.fullTextPitchY;
  }
  // Read after the name plate is drawn, which may just have changed the variable behind it.
  const Colour fallback = defaultColour();
  int current = colourNumber.value_or(0);
  renderer_.setTextColour(current, fallback);
  Bitmap& screen = parts_.layers.screen;
  const int lastRow = std::min(rows, kTextGridRows);
  // Scans two columns past the layout's limit but never past the grid: a limit of 40 gives 42 if
  // the grid is that wide.
  const int lastColumn = int(std::min<int64_t>(int64_t(limit) + 2, kTextGridColumns));
  for (int r = firstRow; r < lastRow; ++r) {
    const auto& bytes = grid.text[size_t(r)];
    for (int c = 0; c < lastColumn;) {
      const uint8_t b = bytes[size_t(c)];
      // An empty cell is a gap of one byte, not the start of a character: wide spacing leaves
      // single gaps, and stepping two over them would pair bytes of different characters.
      const int w = b != 0 && startsWideCharacter(b) && c + 1 < kTextGridColumns ? 2 : 1;
      if (b != 0) {
        const int n = colourNumber.value_or(grid.colours[size_t(r)][size_t(c)]);
        if (n != current) {
          current = n;
          renderer_.setTextColour(n, fallback);
        }
        // The index is held inside the row; in the last column w is 1 and the second byte goes
        // unused.
        const char ch[2] = {char(b), char(bytes[size_t(std::min(c + 1, kTextGridColumns - 1))])};
        if (renderer_.renderCharacter(std::string_view(ch, size_t(w))))
          renderer_.drawGlyph(screen, clampCoordinate(int64_t(c) * px + ox),
                              clampCoordinate(int64_t(r) * py + oy));
      }
      c += w;
    }
  }
  // A forced colour must not carry over to the text drawn next.
  if (colourNumber) renderer_.setTextColour(0, fallback);
}

void TextDisplay::redrawMessageText() {
  if (state_.grid.empty) return;
  drawGrid(state_.grid);
}

// Draws small text above the place where the next character is expected. It is not stored in the
// grid, so a redraw from the grid does not bring it back.
void TextDisplay::drawRuby(std::string_view ruby) {
  ensureFont();
  const GameDefinition& d = parts_.definition;
  const bool window = !fullScreenLayout();
  TextCursor& cursor = state_.cursor;
  // Row 0 belongs to the speaker's name in the window layout, so the text starts at row 1.
  if (window && cursor.column == 0 && cursor.row == 0) cursor.row = 1;
  const int limit = window ? d.textColumns : d.fullTextColumns;
  int row = cursor.row, column = cursor.column == 0 ? 2 : cursor.column;
  // A full line puts the ruby over the next one: with limit 40, row 3 and column 40 become row 4
  // and column 2. Only the local copies change, not the cursor.
  if (cursor.column == limit) row += 1, column = 2;
  int64_t x, y;
  if (window) {
    x = int64_t(column) * d.textPitchX + d.textX + d.windowX + 3;
    y = int64_t(row) * d.textPitchY + d.textY + d.windowY - 7;
  } else {
    x = int64_t(column) * d.fullTextPitchX + d.fullTextX + 3;
    y = int64_t(row) * d.fullTextPitchY + d.fullTextY - 7;
  }
  const PlainTextStyle style{parts_.settings.fontName, kRubyPixelHeight, false, kWhite};
  const int left = clampCoordinate(x), top = clampCoordinate(y);
  const int width =
      drawPlainText(parts_.platform.glyphs(), parts_.layers.screen, left, top, ruby, style);
  showScreenRect(Rect{left, top, width + 2, kRubyPixelHeight + 4});
}

// The renderer holds a colour value, not the variable, so a changed default colour has to be
// selected again to take effect.
void TextDisplay::resetTextColour() {
  ensureFont();
  renderer_.setTextColour(0, defaultColour());
}

const Bitmap* TextDisplay::clickWaitPicture() {
  if (!clickWaitLoaded_) {
    // Set before the attempt, so a missing picture is looked for and reported only once.
    clickWaitLoaded_ = true;
    Bitmap picture;
    if (loadPicture(parts_.archives, "sys_clickw", picture))
      clickWait_ = std::move(picture);
    else
      logWarn("the game has no click-wait picture sys_clickw: no indicator is shown");
  }
  return clickWait_ ? &*clickWait_ : nullptr;
}

void TextDisplay::drawClickWaitIndicator() {
  TextDisplayParts& e = parts_;
  if (e.wait.skipMode != SkipMode::Off || e.animations.backgroundRunning()) return;
  const GameDefinition& d = e.definition;
  // The count drives the animation, and stands still during skipping or a background animation.
  ++indicatorTicks_;
  const Bitmap* picture = clickWaitPicture();
  const int w = d.clickWaitWidth, h = d.clickWaitHeight;
  if (!picture || d.clickWaitFrames <= 0 || w <= 0 || h <= 0) return;
  // The shift sets how many calls a frame lasts: with 3 ticks and 4 frames, each stays for 8
  // calls, and count 7 gives (8 >> 3) % 4 = 1. The clamp keeps the shift defined.
  const int shift = std::clamp(d.clickWaitTicks, 0, 31);
  const int frame = int(((uint64_t(indicatorTicks_) + 1) >> shift) % uint64_t(d.clickWaitFrames));

  int x, y;
  if (!fullScreenLayout()) {
    x = d.clickWaitX, y = d.clickWaitY;
  } else {
    x = clampCoordinate(int64_t(state_.cursor.column) * d.fullTextPitchX + d.fullTextX);
    y = clampCoordinate(int64_t(state_.cursor.row) * d.fullTextPitchY + d.fullTextY);
  }
  // Only the part of the frame that lies on the picture, on the screen layer and on the screen.
  const int frameLeft = frame * w;
  const Rect area = clipToScreen(Rect{x, y, w, h});
  // The picture holds the frames side by side, with colours in the upper h rows and their masks in
  // the h rows below, hence the check for 2 · h.
  if (area.empty() || frameLeft + w > picture->width() || 2 * h > picture->height()) return;
  const Bitmap& screen = e.layers.screen;
  // The blend goes to a work bitmap and the paint box, so the screen layer never contains the
  // indicator and can serve to erase it.
  indicatorWork_.resize(area.w, area.h);
  for (int r = 0; r < area.h; ++r) {
    // Clipping moves the source along: at x = -5 the area starts at 0 and reading starts 5 pixels
    // into the frame.
    const int fr = area.y - y + r, fc = frameLeft + (area.x - x);
    blendGroups(indicatorWork_.row(r), screen.row(area.y + r) + 3 * area.x,
                picture->row(fr) + 3 * fc, picture->row(h + fr) + 3 * fc, 3 * area.w);
  }
  e.layers.paintBox.copyFrom(indicatorWork_, Rect{0, 0, area.w, area.h}, area.x, area.y);
  flushPaintBox(e.platform, e.layers, area);
}

// Shows the screen layer again where the indicator was. In the full-screen layout the place
// follows the cursor, so this has to run before the cursor moves.
void TextDisplay::eraseClickWaitIndicator() {
  const GameDefinition& d = parts_.definition;
  int x = d.clickWaitX, y = d.clickWaitY;
  if (fullScreenLayout()) {
    x = clampCoordinate(int64_t(state_.cursor.column) * d.fullTextPitchX + d.fullTextX);
    y = clampCoordinate(int64_t(state_.cursor.row) * d.fullTextPitchY + d.fullTextY);
  }
  showScreenRect(Rect{x, y, d.clickWaitWidth, d.clickWaitHeight});
}

void TextDisplay::drawCentredString(Bitmap& surface, int xc, int y, std::string_view sjis,
                                    int colour) {
  ensureFont();
  renderer_.drawCentredString(sjis, xc, surface, colour, y, parts_.definition.textPitchX,
                              defaultColour());
}

void TextDisplay::drawTextString(Bitmap& surface, int x0, int y, std::string_view sjis,
                                 int colour) {
  ensureFont();
  renderer_.drawTextString(sjis, x0, surface, colour, y, parts_.definition.textPitchX,
                           defaultColour());
}

// Measures with the same style it draws with, so the pen ends at `right`: a width of 60 and right
// = 780 start at 720. Plain text sets its own font, so ensureFont is not needed.
void TextDisplay::drawRightAlignedString(Bitmap& surface, int right, int top, std::string_view sjis,
                                         Colour colour, int pixelHeight) {
  const PlainTextStyle style{parts_.settings.fontName, pixelHeight, false, colour};
  GlyphSource& glyphs = parts_.platform.glyphs();
  drawPlainText(glyphs, surface, right - plainTextWidth(glyphs, sjis, style), top, sjis, style);
}

}  // namespace zorvel

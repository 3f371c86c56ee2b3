// The message display: the text grid, characters drawn into the message window, name plates, ruby,
// page waits and the click-wait mark.
#pragma once

#include <optional>
#include <string_view>

#include "base/bitmap.h"
#include "text/glyph_renderer.h"
#include "text/text_grid.h"

namespace zorvel {

class Animations;
class ArchiveSet;
class Backlog;
class Effects;
class Platform;
class VariableBanks;
class WindowGraphics;
struct GameDefinition;
struct HostState;
struct Layers;
struct Settings;
struct WaitStatus;

// What the page holds and where the next character goes (slot files keep all of it).
struct TextDisplayState {
  TextGrid grid;
  TextCursor cursor;
  int pageCharCount = 0;  // characters drawn since the grid was last cleared
  bool wideSpacing = false;
  int colourNumber = 0;  // the number of the last "col" tag; recorded, not applied
};

// What the message display asks of the parts above it.
class TextDisplayLinks {
 public:
  // The quick buttons drawn again over a freshly painted window.
  virtual void refreshQuickButtons() = 0;
  // A cleared window has no speaker: the step forgets the name it keeps.
  virtual void forgetSpeaker() = 0;

 protected:
  ~TextDisplayLinks() = default;
};

// What the message display draws with and reads.
struct TextDisplayParts {
  Platform& platform;  // the glyphs, and the picture area a drawn character is shown in
  const Settings& settings;
  const GameDefinition& definition;
  const ArchiveSet& archives;  // the click-wait picture
  VariableBanks& vars;         // the text colour S037 and the layout S150
  const WaitStatus& wait;
  const HostState& host;
  Layers& layers;
  WindowGraphics& windowGraphics;
  Animations& animations;
  Effects& effects;
  Backlog& backlog;
  TextDisplayLinks& links;
};

class TextDisplay {
 public:
  explicit TextDisplay(const TextDisplayParts& parts);

  // Start-up (`createTextFont`): the message font from the settings, the glyph cache filled.
  // Drawing before it creates the font on first use.
  void createTextFont();
  // Colours 1 and then 0 selected from S037: start-up calls it once S037 holds its first value,
  // so the first page is drawn in that colour even when no window clear comes before it.
  void selectStartColours();
  // The face, size or weight settings changed: the font follows them and the cache is refilled.
  // Text already on the screen stays as it is until redrawn.
  void applyFontSettings();
  GlyphRenderer& renderer() { return renderer_; }
  // Colour 0 back to the layout's default (the font is created first when it is not yet).
  void resetTextColour();

  // `drawMessageCharacter`: one character of one or two bytes at the cursor.
  void outputCharacter(std::string_view bytes);
  // `clearMessageWindow`: the page emptied and the window shown clean.
  void clearTextWindow();
  // The end of a text line (or an empty line): column 0 of the next row.
  void nextRow();
  // The name goes to row 0 and the name plate.
  void showSpeaker(std::string_view name);
  // Ruby above the next character, in plain 9-pixel text.
  void drawRuby(std::string_view ruby);
  void setWideSpacing(bool on);
  // The "col" tag: the number is kept (and saved) for the following text.
  void setTextColour(int colour);
  int charactersOnPage() const { return state_.pageCharCount; }

  // `windowShown` (kept by the window graphics, which open and close the window).
  bool windowShown() const;
  // The text row and column become 0.
  void resetCursor();
  int textRow() const { return state_.cursor.row; }
  // One tick of the click-wait mark while a wait is pending.
  void drawClickWaitIndicator();
  // A wait without clearing was released: the indicator area is shown from the screen layer.
  void eraseClickWaitIndicator();
  // The grid counts as empty (nothing to redraw) while the rest of the page state stays.
  void markPageEmpty() { state_.grid.empty = true; }

  // Empties the grid (both halves), cursor to (0, 0), wide spacing off, colour number 0, the
  // page's character count 0.
  void clearTextGrid();
  // The window background (or the full-screen backdrop) put on the screen layer, the quick
  // buttons, then the text drawn again. Nothing when the window is hidden.
  void repaintMessageWindow();
  // The whole grid drawn again onto the screen layer (after a scene change, a load, a dialog).
  void redrawMessageText();
  // The speaker's colour becomes S037 and the name is drawn on the plate.
  void drawNamePlate(std::string_view name);
  // A grid drawn as the redraw draws it, onto the screen layer; with `colourNumber` every
  // character takes that colour (the page review) and colour 0 is applied afterwards.
  void drawGrid(const TextGrid& grid, std::optional<int> colourNumber = std::nullopt);

  // Labels of choices and captions: `drawCentredString` with the game's pitch and S037 for
  // colour 0.
  void drawCentredString(Bitmap& surface, int xc, int y, std::string_view sjis, int colour);
  void drawTextString(Bitmap& surface, int x0, int y, std::string_view sjis, int colour);
  // Plain text (no shadow, the platform's text output) in the message font's face, ending at
  // `right`, its top at `top`.
  void drawRightAlignedString(Bitmap& surface, int right, int top, std::string_view sjis,
                              Colour colour, int pixelHeight);

  TextDisplayState& state() { return state_; }
  const TextDisplayState& state() const { return state_; }

 private:
  void ensureFont();
  void drawNamePlate(std::string_view name, bool show);
  FontRequest fontFromSettings() const;
  Colour defaultColour() const;
  bool fullScreenLayout() const;
  // `drawGlyphAt`: the current glyph onto the screen layer and, at once, the picture area.
  void drawGlyphAt(int x, int y);
  // Copies a rectangle of the screen layer to the picture area (clipped) and shows it.
  void showScreenRect(Rect area);
  const Bitmap* clickWaitPicture();

  TextDisplayParts parts_;
  GlyphRenderer renderer_;
  bool fontCreated_ = false;
  TextDisplayState state_;
  uint32_t indicatorTicks_ = 0;
  bool clickWaitLoaded_ = false;
  std::optional<Bitmap> clickWait_;
  Bitmap indicatorWork_;
};

}  // namespace zorvel

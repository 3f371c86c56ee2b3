// The engine's side of what graphics asks of the parts above it: the message text, the quick
// buttons, the gallery list, the script being run and the effect definitions. Each call is passed
// on to the subsystem that owns it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "graphics/choice_graphics.h"
#include "graphics/effects.h"
#include "graphics/layers.h"
#include "graphics/scene_records.h"
#include "graphics/window_contents.h"

namespace zorvel {

class Engine;

class GraphicsLinks final : public WindowContents,
                            public SceneRecords,
                            public EffectDefinitions,
                            public ChoiceText {
 public:
  explicit GraphicsLinks(Engine& engine) : engine_(engine) {}

  // WindowContents.
  void redrawMessageText() override;
  void markPageEmpty() override;
  void resetTextPosition() override;
  void drawQuickButtons(int target) override;

  // SceneRecords.
  uint32_t currentLineStart() const override;
  int galleryIndex(std::string_view upperName) const override;

  // EffectDefinitions.
  std::optional<ByteView> loadEffectDefinition() override;

  // ChoiceText.
  int textRow() const override;
  void drawCentredString(Bitmap& surface, int xc, int y, std::string_view sjis,
                         int colour) override;
  int labelWidth(std::string_view sjis, int pixelHeight) override;
  void drawLabel(Bitmap& surface, int x, int y, std::string_view sjis, int pixelHeight,
                 Colour colour) override;

 private:
  Engine& engine_;
};

}  // namespace zorvel

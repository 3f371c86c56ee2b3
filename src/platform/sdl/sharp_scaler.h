// Scales the picture into the window so that its pixels stay crisp at any size: nearest
// neighbour at whole factors; otherwise nearest neighbour to the largest whole multiple that
// fits, then linear filtering over the rest, so an edge softens over at most two window pixels
// where plain linear filtering would spread it over the whole factor (three at 2.5×).
#pragma once

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace zorvel {

// The whole factor of the first, nearest-neighbour step: the largest whose picture fits inside
// the destination (at least 1).
int sharpStageFactor(int srcW, int srcH, int dstW, int dstH);

class SharpScaler {
 public:
  SharpScaler() = default;
  ~SharpScaler();
  SharpScaler(const SharpScaler&) = delete;
  SharpScaler& operator=(const SharpScaler&) = delete;

  // Draws the whole of `picture` (srcW × srcH, sampled nearest) onto the renderer's window
  // target at `dst`, under `clip` (window pixels; nullptr for none).
  void draw(SDL_Renderer* renderer, SDL_Texture* picture, int srcW, int srcH, const SDL_Rect& dst,
            const SDL_Rect* clip);
  // Before the renderer goes: the stage texture belongs to it.
  void release();

 private:
  SDL_Texture* stage_ = nullptr;
  int stageW_ = 0, stageH_ = 0;
};

}  // namespace zorvel

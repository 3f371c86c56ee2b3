/*
 * Draws directly when both sides grow by the same whole factor, and otherwise through a stage
 * texture that is kept from call to call and remade when its size changes. The picture's scale
 * mode is set afresh in each draw, as the fallback without a stage leaves it linear.
 */
#include "platform/sdl/sharp_scaler.h"

#include <SDL.h>

#include <algorithm>

#include "base/log.h"

namespace zorvel {

int sharpStageFactor(int srcW, int srcH, int dstW, int dstH) {
  if (srcW <= 0 || srcH <= 0) return 1;
  return std::max(1, std::min(dstW / srcW, dstH / srcH));
}

SharpScaler::~SharpScaler() { release(); }

void SharpScaler::release() {
  if (stage_) SDL_DestroyTexture(stage_);
  stage_ = nullptr;
  stageW_ = stageH_ = 0;
}

void SharpScaler::draw(SDL_Renderer* renderer, SDL_Texture* picture, int srcW, int srcH,
                       const SDL_Rect& dst, const SDL_Rect* clip) {
  SDL_SetTextureScaleMode(picture, SDL_ScaleModeNearest);
  // 800 × 600 to 2000 × 1500 is not whole (2000 % 800 = 400): k is 2, the stage 1600 × 1200, and
  // the linear copy does the last 1.25.
  const bool whole = dst.w % srcW == 0 && dst.h % srcH == 0 && dst.w / srcW == dst.h / srcH;
  const int k = sharpStageFactor(srcW, srcH, dst.w, dst.h);
  bool staged = false;
  if (!whole) {
    if (!stage_ || stageW_ != srcW * k || stageH_ != srcH * k) {
      release();
      SDL_Window* window = SDL_RenderGetWindow(renderer);
      Uint32 format = window ? SDL_GetWindowPixelFormat(window) : Uint32(SDL_PIXELFORMAT_UNKNOWN);
      if (format == SDL_PIXELFORMAT_UNKNOWN) format = SDL_PIXELFORMAT_ARGB8888;
      stage_ = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, srcW * k, srcH * k);
      if (!stage_)
        stage_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   srcW * k, srcH * k);
      // The stored size stays 0 and stage_ null here, so the next draw tries again.
      if (!stage_) {
        logDebug("no stage for sharp scaling (", SDL_GetError(), "): plain linear filtering");
      } else {
        stageW_ = srcW * k;
        stageH_ = srcH * k;
        SDL_SetTextureScaleMode(stage_, SDL_ScaleModeLinear);
      }
    }
    if (stage_ && SDL_SetRenderTarget(renderer, stage_) == 0) {
      SDL_RenderCopy(renderer, picture, nullptr, nullptr);
      SDL_SetRenderTarget(renderer, nullptr);
      staged = true;
    }
  }
  // Set after the target is the window again, so the clip limits the final copy and not the one
  // into the stage.
  SDL_RenderSetClipRect(renderer, clip);
  if (staged) {
    SDL_RenderCopy(renderer, stage_, nullptr, &dst);
  } else {
    if (!whole) SDL_SetTextureScaleMode(picture, SDL_ScaleModeLinear);
    SDL_RenderCopy(renderer, picture, nullptr, &dst);
  }
  SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace zorvel

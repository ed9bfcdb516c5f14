#pragma once

#include <memory>
#include <string>

namespace engine {

enum class RenderTextureFormat { ARGB32 = 0, Depth = 1, ARGBHalf = 2, ARGB4444 = 5 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };

// A texture cameras draw into. Nothing is drawn headless: it holds its settings and whether it was created.
class RenderTexture {
 public:
  RenderTexture(int width, int height, int depth, RenderTextureFormat format = RenderTextureFormat::ARGB32)
      : width(width), height(height), depth(depth), format(format) {}

  std::string name;
  int width;
  int height;
  int depth;  // depth-buffer bits
  RenderTextureFormat format;
  int antiAliasing = 1;
  bool useMipMap = false;
  bool linear = false;  // linear colour space instead of sRGB
  FilterMode filterMode = FilterMode::Bilinear;
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;

  // Makes the texture's storage; always true headless.
  bool Create() { return created_ = true; }
  void Release() { created_ = false; }
  bool IsCreated() const { return created_; }

 private:
  bool created_ = false;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace engine

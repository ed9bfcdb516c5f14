#pragma once

#include "engine/math/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class RenderTextureFormat { ARGB32 = 0, Depth = 1, ARGBHalf = 2, ARGB4444 = 5 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };

// A texture cameras draw into, on the CPU: Create() makes its RGBA pixels (rows top to bottom); a camera
// rendering into it fills them with its background colour when it clears to a colour, and the texture
// records the cameras in the order they drew.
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

  std::vector<uint8_t> pixels;
  std::vector<int64_t> renderedBy;  // instance ids of the cameras that drew into it, in order

  // Makes the texture's storage (black, clear); always true.
  bool Create();
  void Release();
  bool IsCreated() const { return created_; }
  // Sets every pixel; nothing before Create().
  void Fill(const Color& colour);

  // Drops the contents (they are undefined until drawn again); headless: the pixels turn clear.
  void DiscardContents();

  // The target draws go to when set: null is the screen.
  static std::shared_ptr<RenderTexture> active();
  static void SetActive(std::shared_ptr<RenderTexture> target);

  // A created texture for a short use, bilinear, given back with ReleaseTemporary.
  static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depth = 0,
                                                     RenderTextureFormat format = RenderTextureFormat::ARGB32);
  // Releases a texture from GetTemporary; any other texture (or null) is left alone.
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
  // Temporary textures taken and not given back.
  static int TemporaryCount();

 private:
  bool created_ = false;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace engine

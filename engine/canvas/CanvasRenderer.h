#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Camera;
class Engine;

// An RGBA picture, rows top to bottom.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// Draws the loaded canvases in software into a black picture of `width` × `height` screen pixels: root
// canvases and the nested canvases that override the sorting by sorting layer and order (hierarchy order
// among equals, as ray casts find them), each object tree in order; images with their sprites' decoded pixels (or plain
// colour), texts through their font's glyphs of the laid-out text (an inline picture's square, whose atlas
// is not sampled here, in plain colour), each tinted by its colour and blended by its alpha; a material
// named "...Gray..." draws grey. Masks are not drawn. Over them the labels of the last GUI pass
// (Engine::GUILabels), in the texts' default font.
// With `camera`, only the canvases that camera draws (and no GUI).
RgbaImage RenderCanvases(Engine& engine, int width, int height, const Camera* camera = nullptr);
// The part of the picture at x, y (from the bottom left, as screen rectangles are) of width × height, clamped
// to the picture.
RgbaImage Crop(const RgbaImage& image, int x, int y, int width, int height);
// Writes the picture as a PNG, RGBA or (without `alpha`) 24-bit RGB; false (logged) when it cannot be
// written.
bool WritePng(const RgbaImage& image, const std::string& path, bool alpha = true);

}  // namespace engine

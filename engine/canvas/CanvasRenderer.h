#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Engine;

// An RGBA picture, rows top to bottom.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// Draws the loaded canvases in software into a black picture of `width` × `height` screen pixels: root
// canvases by sorting order, each object tree in order; images with their sprites' decoded pixels (or plain
// colour), texts through their font's glyphs, each tinted by its colour and blended by its alpha; a
// material named "...Gray..." draws grey. Masks are not drawn.
RgbaImage RenderCanvases(Engine& engine, int width, int height);
// Writes the picture as an RGBA PNG; false (logged) when it cannot be written.
bool WritePng(const RgbaImage& image, const std::string& path);

}  // namespace engine

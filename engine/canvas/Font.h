#pragma once

#include "engine/math/Math.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// One glyph at one pixel size. The box is relative to the pen on the baseline (y up); the advance moves the pen.
struct GlyphMetrics {
  float advance = 0;
  Rect box;
  Rect uv;
};

// A drawn glyph for the software renderer.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;
};

// A source of glyph metrics for the text generator. Sizes are in pixels.
class Font {
 public:
  virtual ~Font() = default;
  virtual const std::string& name() const = 0;
  virtual bool HasCharacter(char32_t c) const = 0;
  // False for a character the font lacks.
  virtual bool GetGlyph(char32_t c, int size, FontStyle style, GlyphMetrics& out) = 0;
  // Distance from a line's top to its baseline, and the line's height, at `size`.
  virtual float Ascent(int size) const = 0;
  virtual float LineHeight(int size) const = 0;
  // The glyph's coverage (one byte per pixel, rows top to bottom) at `size`; null when the font draws none.
  virtual const GlyphBitmap* RenderGlyph(char32_t /*c*/, int /*size*/) { return nullptr; }
};
using FontPtr = std::shared_ptr<Font>;

// A font with fixed metrics so that tests can compute every position: advance 0.5 × size for ASCII and
// 1.0 × size for other characters, line height 1.2 × size, ascent 1.0 × size; a glyph's box spans its advance
// from 0.2 × size below the baseline to 1.0 × size above. Every character is present except `missing`.
class TestFont : public Font {
 public:
  explicit TestFont(std::set<char32_t> missing = {}, std::string name = "TestFont");
  const std::string& name() const override { return name_; }
  bool HasCharacter(char32_t c) const override { return !missing_.count(c); }
  bool GetGlyph(char32_t c, int size, FontStyle style, GlyphMetrics& out) override;
  float Ascent(int size) const override { return static_cast<float>(size); }
  float LineHeight(int size) const override { return 1.2f * static_cast<float>(size); }

 private:
  std::set<char32_t> missing_;
  std::string name_;
};

// A real font file through FreeType, with metrics cached per character and size.
class FreeTypeFont : public Font {
 public:
  // Null (with a logged error) when the file cannot be read as a font.
  static std::shared_ptr<FreeTypeFont> Load(const std::string& path);
  // The DejaVu Sans face that the system ships; null when it is missing.
  static std::shared_ptr<FreeTypeFont> LoadDefault();
  ~FreeTypeFont() override;

  const std::string& name() const override { return name_; }
  bool HasCharacter(char32_t c) const override;
  bool GetGlyph(char32_t c, int size, FontStyle style, GlyphMetrics& out) override;
  float Ascent(int size) const override;
  float LineHeight(int size) const override;
  const GlyphBitmap* RenderGlyph(char32_t c, int size) override;

 private:
  struct Impl;
  explicit FreeTypeFont(std::unique_ptr<Impl> impl, std::string name);
  std::unique_ptr<Impl> impl_;
  std::string name_;
};

}  // namespace engine

/*
 * Supplies glyph metrics and coverage bitmaps to text layout and drawing, from fixed formulas in
 * TestFont or from a font file through FreeType in FreeTypeFont. The FreeType face holds one
 * current pixel size, so the methods that measure or draw go through Impl::SetSize before they
 * read from it. Results are kept per character and size and never dropped while the font lives.
 * Load is the way to a working FreeTypeFont; it hands over an Impl whose library and face are both
 * open.
 */
#include "engine/canvas/Font.h"

#include "engine/core/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>

namespace engine {

TestFont::TestFont(std::set<char32_t> missing, std::string name)
    : missing_(std::move(missing)), name_(std::move(name)) {}

// The style is ignored. At size 20 an 'A' (below 0x80) advances 10 and its box runs from y -4 with
// height 24, so its top is at 20; a character from 0x80 up advances the full 20.
bool TestFont::GetGlyph(char32_t c, int size, FontStyle, GlyphMetrics& out) {
  if (missing_.count(c)) return false;
  float s = static_cast<float>(size);
  out.advance = c < 0x80 ? 0.5f * s : s;
  out.box = {0, -0.2f * s, out.advance, 1.2f * s};
  out.uv = {0, 0, 1, 1};
  return true;
}

// Owns the FreeType handles and both caches. Either handle may still be null when Load fails
// halfway.
struct FreeTypeFont::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  int currentSize = 0;
  std::map<std::pair<char32_t, int>, GlyphMetrics> cache;
  std::map<std::pair<char32_t, int>, GlyphBitmap> bitmaps;

  // Skips the FreeType call when the size is already set. A size of 0 or less asks for 1 pixel,
  // while currentSize keeps the value as asked so that the comparison still matches next time.
  void SetSize(int size) {
    if (size != currentSize) {
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size > 0 ? size : 1));
      currentSize = size;
    }
  }
  // The face belongs to the library, so it must be released first.
  ~Impl() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

FreeTypeFont::FreeTypeFont(std::unique_ptr<Impl> impl, std::string name)
    : impl_(std::move(impl)), name_(std::move(name)) {}
FreeTypeFont::~FreeTypeFont() = default;

std::shared_ptr<FreeTypeFont> FreeTypeFont::Load(const std::string& path) {
  auto impl = std::make_unique<Impl>();
  // The face is opened only if the library started. On failure impl goes out of scope and its
  // destructor releases whatever was opened.
  if (FT_Init_FreeType(&impl->library) != 0 || FT_New_Face(impl->library, path.c_str(), 0, &impl->face) != 0) {
    LogError("font cannot be read: {}", path);
    return nullptr;
  }
  // FreeType leaves family_name null for a face that names no family; the path then stands in.
  std::string name = impl->face->family_name ? impl->face->family_name : path;
  return std::shared_ptr<FreeTypeFont>(new FreeTypeFont(std::move(impl), std::move(name)));
}

std::shared_ptr<FreeTypeFont> FreeTypeFont::LoadDefault() {
  return Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

bool FreeTypeFont::HasCharacter(char32_t c) const { return FT_Get_Char_Index(impl_->face, c) != 0; }

bool FreeTypeFont::GetGlyph(char32_t c, int size, FontStyle, GlyphMetrics& out) {
  auto key = std::make_pair(c, size);
  if (auto it = impl_->cache.find(key); it != impl_->cache.end()) {
    out = it->second;
    return true;
  }
  FT_UInt index = FT_Get_Char_Index(impl_->face, c);
  // Index 0 is FreeType's missing-glyph slot, so it is reported as a lack. Nothing is cached for
  // it and the next request looks it up again.
  if (index == 0) return false;
  impl_->SetSize(size);
  if (FT_Load_Glyph(impl_->face, index, FT_LOAD_DEFAULT) != 0) return false;
  const FT_Glyph_Metrics& m = impl_->face->glyph->metrics;
  GlyphMetrics g;
  // FreeType gives these metrics in 1/64 pixel: a horiAdvance of 640 is 10 pixels.
  g.advance = static_cast<float>(m.horiAdvance) / 64.f;
  float left = static_cast<float>(m.horiBearingX) / 64.f, top = static_cast<float>(m.horiBearingY) / 64.f;
  float w = static_cast<float>(m.width) / 64.f, h = static_cast<float>(m.height) / 64.f;
  // horiBearingY runs from the baseline up to the glyph's top, so the box's lower edge is top - h,
  // negative for a descender.
  g.box = {left, top - h, w, h};
  g.uv = {0, 0, 1, 1};
  impl_->cache.emplace(key, g);
  out = g;
  return true;
}

const GlyphBitmap* FreeTypeFont::RenderGlyph(char32_t c, int size) {
  auto key = std::make_pair(c, size);
  // The pointer stays valid as long as the font: map nodes do not move when others are added, and
  // no entry is erased.
  if (auto it = impl_->bitmaps.find(key); it != impl_->bitmaps.end()) return &it->second;
  impl_->SetSize(size);
  if (FT_Load_Char(impl_->face, c, FT_LOAD_RENDER) != 0) return nullptr;
  const FT_Bitmap& b = impl_->face->glyph->bitmap;
  GlyphBitmap out;
  out.width = static_cast<int>(b.width);
  out.height = static_cast<int>(b.rows);
  out.coverage.resize(static_cast<size_t>(out.width) * out.height);
  // Rows are copied one by one because the pitch, the byte distance between rows, may exceed the
  // width. The copy is needed as the next glyph load overwrites the face's slot.
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.coverage[y * out.width + x] = b.buffer[y * b.pitch + x];
  return &impl_->bitmaps.emplace(key, std::move(out)).first->second;
}

float FreeTypeFont::Ascent(int size) const {
  // The face may still be at the size of an earlier call, so the size is set before its metrics
  // are read.
  impl_->SetSize(size);
  return static_cast<float>(impl_->face->size->metrics.ascender) / 64.f;
}

float FreeTypeFont::LineHeight(int size) const {
  impl_->SetSize(size);
  return static_cast<float>(impl_->face->size->metrics.height) / 64.f;
}

}  // namespace engine

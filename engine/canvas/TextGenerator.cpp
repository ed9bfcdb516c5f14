/*
 * Turns UTF-16 text and its settings into positioned quads, caret places and line records. Parse
 * makes one Item per code unit, reading markup through a style stack; Arrange breaks those items
 * into lines and measures them; Populate aligns the lines in the box and writes the output. Best
 * fit and the preferred-size queries run the same Arrange, so measuring and drawing agree. Text,
 * items and pens share one index throughout, which is why markup and line breaks keep their
 * entries instead of being removed.
 */
#include "engine/canvas/TextGenerator.h"

#include "engine/canvas/UIString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace engine {

namespace {

enum class Kind { Glyph, Markup, Placeholder, Break, Empty };

struct Item {
  Kind kind = Kind::Empty;
  int size = 0;  // pixels
  Color color;
  GlyphMetrics glyph;
};

// `items` and `pen` are indexed by character, while `heights`, `ascents` and `widths` run parallel
// to `lines`.
struct Layout {
  std::vector<Item> items;
  std::vector<std::pair<int, int>> lines;  // [start, end)
  std::vector<float> pen;                  // pen x of each item within its line
  std::vector<float> heights, ascents, widths;
  float maxWidth = 0, totalHeight = 0;
};

// Surrogate halves are excluded, so only a whole pair, read as a code point of 0x10000 or more,
// counts as wide.
bool IsWide(char32_t c) { return c >= 0x2E80 && !(c >= 0xD800 && c <= 0xDFFF); }

bool ParseColor(std::string v, Color& out) {
  static const std::pair<const char*, Color> kNames[] = {
      {"red", {1, 0, 0, 1}},           {"green", {0, 0.5f, 0, 1}},   {"blue", {0, 0, 1, 1}},
      {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},      {"yellow", {1, 1, 0, 1}},
      {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},    {"grey", {0.5f, 0.5f, 0.5f, 1}},
      {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.65f, 0, 1}}, {"purple", {0.5f, 0, 0.5f, 1}}};
  // Quotes are stripped only as a matching pair, so "red" in quotes equals plain red. Names are
  // then compared exactly, case included.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  for (auto& [name, c] : kNames)
    if (v == name) {
      out = c;
      return true;
    }
  return !v.empty() && v[0] == '#' && Color::FromHtml(v.c_str(), out);
}

// Reads an integer attribute "name=N" inside a tag body; nullopt when absent or not a number.
std::optional<int> IntAttribute(const std::string& body, const std::string& name) {
  size_t p = body.find(name + "=");
  if (p == std::string::npos) return std::nullopt;
  size_t i = p + name.size() + 1;
  if (i < body.size() && (body[i] == '"' || body[i] == '\'')) ++i;
  size_t start = i;
  while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) ++i;
  int value = 0;
  // A sign stops the digit scan at once and a number too large for int fails in from_chars; both
  // give nullopt, so a size tag holding one stays literal text.
  auto [end, error] = std::from_chars(body.data() + start, body.data() + i, value);
  if (i == start || error != std::errc() || end != body.data() + i) return std::nullopt;
  return value;
}

struct Style {
  std::vector<int> sizes;
  std::vector<Color> colors;
};

// The length of the markup tag at `i` (0 when it is not one), applying its effect to `style`. A <quad> tag
// reports its placeholder size in `quad`.
size_t ParseTag(const std::u16string& t, size_t i, Style& style, float scale, int& quad) {
  size_t close = t.find(u'>', i);
  // A "<" with no ">" within 128 units is drawn as an ordinary character.
  if (close == std::u16string::npos || close - i > 128) return 0;
  std::string body = ToUtf8(std::u16string_view(t).substr(i + 1, close - i - 1));
  size_t len = close - i + 1;
  // The name must be the whole body or be followed by "=" or a space, so "sizes=3" is not taken
  // for a size tag.
  auto is = [&](const char* name) {
    size_t n = std::char_traits<char>::length(name);
    return body.compare(0, n, name) == 0 && (body.size() == n || body[n] == '=' || body[n] == ' ');
  };
  if (body == "b" || body == "/b" || body == "i" || body == "/i") return len;
  if (body == "/size") {
    // The bottom entry is the text's own size and is never popped. That keeps back() and front()
    // valid, and a stray closing tag is hidden without effect.
    if (style.sizes.size() > 1) style.sizes.pop_back();
    return len;
  }
  if (body == "/color") {
    if (style.colors.size() > 1) style.colors.pop_back();
    return len;
  }
  if (body == "/material") return len;
  if (is("size")) {
    auto v = IntAttribute(body, "size");
    if (!v) return 0;
    // Sizes in markup are in text units: size=20 at scale 1.5 pushes 30 pixels, and size=0 is
    // raised to 1.
    style.sizes.push_back(std::max(1, static_cast<int>(std::lround(*v * scale))));
    return len;
  }
  if (is("color")) {
    Color c;
    if (body.size() < 7 || !ParseColor(body.substr(6), c)) return 0;
    style.colors.push_back(c);
    return len;
  }
  if (is("material")) return len;
  if (is("quad") && !body.empty() && body.back() == '/') {
    quad = std::max(0, static_cast<int>(std::lround(IntAttribute(body, "size").value_or(style.sizes.front()) * scale)));
    return len;
  }
  return 0;
}

std::vector<Item> Parse(const std::u16string& t, const TextGenerationSettings& s, int pixelSize) {
  std::vector<Item> items(t.size());
  Style style{{pixelSize}, {s.color}};
  for (size_t i = 0; i < t.size();) {
    int quad = -1;
    size_t tag = s.richText && t[i] == u'<' ? ParseTag(t, i, style, s.scaleFactor, quad) : 0;
    if (tag > 0) {
      // The tag's units carry the style in force after it, with no advance. This matters for a
      // line made only of markup, whose height comes from its first item.
      for (size_t k = 0; k < tag; ++k) items[i + k] = {Kind::Markup, style.sizes.back(), style.colors.back(), {}};
      // The tag's first unit becomes the placeholder and the rest stay Markup. The start value -1
      // tells "no quad" from a quad of size 0.
      if (quad >= 0) {
        Item& q = items[i];
        q.kind = Kind::Placeholder;
        q.size = quad;
        q.glyph.advance = static_cast<float>(quad);
        q.glyph.box = {0, 0, static_cast<float>(quad), static_cast<float>(quad)};
      }
      i += tag;
      continue;
    }
    Item& it = items[i];
    it.size = style.sizes.back();
    it.color = style.colors.back();
    if (t[i] == u'\n') {
      it.kind = Kind::Break;
    } else if (IsLowSurrogate(t[i]) && i > 0 && IsHighSurrogate(t[i - 1])) {
      it.kind = Kind::Empty;
    } else if (s.font->GetGlyph(CodePointAt(t, i), it.size, s.fontStyle, it.glyph)) {
      it.kind = Kind::Glyph;
    }
    ++i;
  }
  return items;
}

float Width(const Item& it) { return it.kind == Kind::Glyph || it.kind == Kind::Placeholder ? it.glyph.advance : 0.f; }

// Greedy line breaking in one pass, followed by a second pass that measures each line. `maxW` is
// read only when `wrap` is set; explicit line breaks split in both cases.
Layout Arrange(const std::u16string& t, const TextGenerationSettings& s, int pixelSize, bool wrap, float maxW) {
  Layout L;
  L.items = Parse(t, s, pixelSize);
  size_t n = t.size();
  L.pen.assign(n, 0.f);
  size_t lineStart = 0;
  size_t lastBreak = 0;  // a break opportunity: the first character of the next line; 0 = none
  float pen = 0;
  for (size_t i = 0; i < n; ++i) {
    const Item& it = L.items[i];
    if (it.kind == Kind::Break) {
      L.pen[i] = pen;
      L.lines.push_back({static_cast<int>(lineStart), static_cast<int>(i + 1)});
      lineStart = i + 1;
      lastBreak = 0;
      pen = 0;
      continue;
    }
    char32_t c = CodePointAt(t, i);
    // A line may break before or after a wide character, but not before a low surrogate, which
    // would split a pair.
    if (i > lineStart && !IsLowSurrogate(t[i]) &&
        (IsWide(c) || (i > 0 && IsWide(CodePointAt(t, i - 1)) && !IsHighSurrogate(t[i - 1]))))
      lastBreak = i;
    float w = Width(it);
    // Zero-width items never start a wrap, and `i > lineStart` leaves at least one item on each
    // line, so a box narrower than a glyph still makes progress. The small slack lets a line that
    // fills the width exactly stay whole.
    if (wrap && w > 0 && pen + w > maxW + 1e-3f && i > lineStart) {
      size_t next = lastBreak > lineStart ? lastBreak : i;
      L.lines.push_back({static_cast<int>(lineStart), static_cast<int>(next)});
      // Items since the break move to the new line, so their pens are rebased. With "aaa bbb", 20
      // per character and maxW 100, the second b would reach 120: the break is at 4, the shift is
      // 80, the first b lands at 0 and the second at 20.
      float shift = next < i ? L.pen[next] : pen;
      for (size_t k = next; k < i; ++k) L.pen[k] -= shift;
      pen -= shift;
      lineStart = next;
      lastBreak = 0;
    }
    L.pen[i] = pen;
    pen += w;
    if (t[i] == u' ') lastBreak = i + 1;
  }
  // The last line is pushed even when empty, so empty text has one line and text ending in a line
  // break has a blank line after it.
  L.lines.push_back({static_cast<int>(lineStart), static_cast<int>(n)});

  for (auto [a, b] : L.lines) {
    int size = 0;
    float width = 0;
    for (int i = a; i < b; ++i) {
      const Item& it = L.items[i];
      if (it.kind == Kind::Glyph || it.kind == Kind::Placeholder) size = std::max(size, it.size);
      // The width ends at the right edge of the last item that is neither a space nor a line
      // break, so trailing spaces don't push centred or right-aligned lines aside.
      if (t[i] != u' ' && t[i] != u'\n' && Width(it) > 0) width = L.pen[i] + Width(it);
    }
    // A line with nothing drawn takes its first item's size, so a blank line keeps the height of
    // the style around it.
    if (size == 0) size = a < b ? L.items[a].size : pixelSize;
    if (size == 0) size = pixelSize;
    L.heights.push_back(s.font->LineHeight(size) * s.lineSpacing);
    L.ascents.push_back(s.font->Ascent(size));
    L.widths.push_back(width);
    L.maxWidth = std::max(L.maxWidth, width);
    L.totalHeight += L.heights.back();
  }
  return L;
}

int PixelSize(int size, float scale) { return std::max(1, static_cast<int>(std::lround(size * scale))); }

void AddQuad(std::vector<UIVertex>& out, float x0, float y0, float x1, float y1, const Item& it, const Rect& uv) {
  UIVertex v;
  v.color = it.color;
  v.position = {x0, y1, 0};
  v.uv0 = {uv.x, uv.y + uv.height};
  out.push_back(v);
  v.position = {x1, y1, 0};
  v.uv0 = {uv.x + uv.width, uv.y + uv.height};
  out.push_back(v);
  v.position = {x1, y0, 0};
  v.uv0 = {uv.x + uv.width, uv.y};
  out.push_back(v);
  v.position = {x0, y0, 0};
  v.uv0 = {uv.x, uv.y};
  out.push_back(v);
}

}  // namespace

// Leaves `fontSizeUsed_` as it was.
void TextGenerator::Invalidate() {
  verts_.clear();
  chars_.clear();
  lines_.clear();
  visibleChars_ = 0;
}

bool TextGenerator::Populate(const std::u16string& t, const TextGenerationSettings& s) {
  Invalidate();
  if (!s.font) return false;
  Vector2 ext = s.generationExtents * s.scaleFactor;
  bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
  int size = s.fontSize;
  // Binary search for the largest size that fits, on the assumption that a size fits whenever a
  // larger one does. From 10 to 40 it tries 25 first, then 33 if that fits. When none fits, the
  // minimum is used. Every probe lays out the whole text.
  if (s.resizeTextForBestFit) {
    int lo = std::max(1, s.resizeTextMinSize), hi = std::max(lo, s.resizeTextMaxSize);
    size = lo;
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      Layout probe = Arrange(t, s, PixelSize(mid, s.scaleFactor), wrap, ext.x);
      if (probe.totalHeight <= ext.y + 1e-3f && (wrap || probe.maxWidth <= ext.x + 1e-3f)) {
        size = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
  }
  fontSizeUsed_ = size;
  Layout L = Arrange(t, s, PixelSize(size, s.scaleFactor), wrap, ext.x);

  size_t visibleLines = L.lines.size();
  // Only whole lines are kept, and the first one that doesn't fit hides all after it.
  if (s.verticalOverflow == VerticalWrapMode::Truncate) {
    float used = 0;
    visibleLines = 0;
    for (float h : L.heights) {
      if (used + h > ext.y + 1e-3f) break;
      used += h;
      ++visibleLines;
    }
  }
  float blockH = 0;
  for (size_t l = 0; l < visibleLines; ++l) blockH += L.heights[l];
  // The box is placed around its pivot: a 200 × 100 box with pivot (0.5, 0.5) spans -100 to 100
  // across and -50 to 50 up.
  float xMin = -s.pivot.x * ext.x, xMax = xMin + ext.x;
  float yMax = (1.f - s.pivot.y) * ext.y, yMin = yMax - ext.y;
  int a = static_cast<int>(s.textAnchor);
  // Relies on the order of TextAnchor, three columns per row: MiddleRight is 5, so the row is
  // middle and 5 % 3 = 2 means right. Only visible lines count towards the block height.
  float top = a <= 2 ? yMax : a <= 5 ? (yMin + yMax) * 0.5f + blockH * 0.5f : yMin + blockH;
  int column = a % 3;

  chars_.resize(t.size() + 1);
  float y = top;
  Vector2 end{xMin, top};
  for (size_t l = 0; l < L.lines.size(); ++l) {
    auto [from, to] = L.lines[l];
    float x0 = column == 0 ? xMin : column == 1 ? (xMin + xMax) * 0.5f - L.widths[l] * 0.5f : xMax - L.widths[l];
    float baseline = y - L.ascents[l];
    bool visible = l < visibleLines;
    lines_.push_back({from, L.heights[l], y});
    for (int i = from; i < to; ++i) {
      const Item& it = L.items[i];
      float x = x0 + L.pen[i];
      chars_[i] = {{x, y}, Width(it)};
      // Hidden lines still get line records and caret places, but no quads. Visible lines come
      // first and leave no gaps, so the quad of character i starts at vertex 4 * i.
      if (!visible) continue;
      ++visibleChars_;
      if (it.kind == Kind::Glyph || it.kind == Kind::Placeholder)
        AddQuad(verts_, x + it.glyph.box.x, baseline + it.glyph.box.y, x + it.glyph.box.x + it.glyph.box.width,
                baseline + it.glyph.box.y + it.glyph.box.height, it, it.glyph.uv);
      else AddQuad(verts_, x, baseline, x, baseline, it, {});
      end = {x + Width(it), y};
    }
    if (visible && from == to) end = {x0, y};
    // The end moves to the start of the next line. If that line is visible, its own pass replaces
    // this value, so it lasts only when the next line is cut off.
    if (visible && to > from && L.items[to - 1].kind == Kind::Break) end = {xMin, y - L.heights[l]};
    y -= L.heights[l];
  }
  if (!t.empty() && chars_.size() > t.size()) chars_[t.size()] = {end, 0};
  Item closing;
  closing.color = s.color;
  float endBaseline = end.y - (L.ascents.empty() ? 0 : L.ascents.back());
  AddQuad(verts_, end.x, endBaseline, end.x, endBaseline, closing, {});
  return true;
}

float TextGenerator::GetPreferredWidth(const std::u16string& t, const TextGenerationSettings& s) {
  if (!s.font) return 0;
  return Arrange(t, s, PixelSize(s.fontSize, s.scaleFactor), false, 0).maxWidth;
}

// Measures at `fontSize` even when best fit is on.
float TextGenerator::GetPreferredHeight(const std::u16string& t, const TextGenerationSettings& s) {
  if (!s.font) return 0;
  bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
  return Arrange(t, s, PixelSize(s.fontSize, s.scaleFactor), wrap, s.generationExtents.x * s.scaleFactor).totalHeight;
}

}  // namespace engine

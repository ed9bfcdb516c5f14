#pragma once

#include "engine/canvas/Font.h"
#include "engine/canvas/VertexHelper.h"

#include <string>
#include <vector>

namespace engine {

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextGenerationSettings {
  FontPtr font;
  Color color = Color::White();
  int fontSize = 14;
  float lineSpacing = 1.f;
  bool richText = true;
  float scaleFactor = 1.f;  // output pixels per text unit
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor textAnchor = TextAnchor::UpperLeft;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  Vector2 generationExtents{0.f};  // the box, in text units
  Vector2 pivot{0.5f};             // where the box's origin is

  bool operator==(const TextGenerationSettings&) const = default;
};

// A caret place: the top-left of a character on its line, and the character's advance.
struct UICharInfo {
  Vector2 cursorPos{0.f};
  float charWidth = 0;
};

struct UILineInfo {
  int startCharIdx = 0;
  float height = 0;
  float topY = 0;
};

// Lays out UI text (UTF-16, see UIString.h) in pixels relative to the box's pivot, y up.
//
// Output: four vertices per character (top-left, top-right, bottom-right, bottom-left) for every character of
// the visible lines, spaces, line breaks and markup included, then one closing zero-size quad at the end of the
// text. Markup (rich text) gives zero-size quads; a <quad size=N .../> tag reserves an N × N quad at its "<".
// Characters the font lacks get zero-size quads and no advance. Lines wrap at spaces, around wide (CJK)
// characters, or inside a word that does not fit alone. `characters` holds one entry per character plus the
// end of the text.
class TextGenerator {
 public:
  // False (and empty output) without a font.
  bool Populate(const std::u16string& text, const TextGenerationSettings& settings);
  void Invalidate();

  const std::vector<UIVertex>& verts() const { return verts_; }
  const std::vector<UICharInfo>& characters() const { return chars_; }
  const std::vector<UILineInfo>& lines() const { return lines_; }
  int vertexCount() const { return static_cast<int>(verts_.size()); }
  int characterCount() const { return static_cast<int>(chars_.size()); }
  // Characters on the lines that fit the box.
  int characterCountVisible() const { return visibleChars_; }
  int lineCount() const { return static_cast<int>(lines_.size()); }
  int fontSizeUsedForBestFit() const { return fontSizeUsed_; }

  // The widest line with no wrapping, and the height of all lines wrapped to the box's width, in pixels.
  float GetPreferredWidth(const std::u16string& text, const TextGenerationSettings& settings);
  float GetPreferredHeight(const std::u16string& text, const TextGenerationSettings& settings);

 private:
  std::vector<UIVertex> verts_;
  std::vector<UICharInfo> chars_;
  std::vector<UILineInfo> lines_;
  int visibleChars_ = 0;
  int fontSizeUsed_ = 0;
};

}  // namespace engine

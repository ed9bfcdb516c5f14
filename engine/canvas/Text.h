#pragma once

#include "engine/canvas/Graphic.h"
#include "engine/canvas/TextGenerator.h"

#include <string>

namespace engine {

// A graphic that draws text through the text generator. Its mesh holds the generator's quads (all but the
// closing one), scaled from pixels to canvas units by 1 / pixelsPerUnit.
class Text : public MaskableGraphic {
 public:
  // The font new texts start with (the system's DejaVu Sans when present, else a test font).
  static FontPtr DefaultFont();

  const std::string& text() const { return text_; }
  void SetText(const std::string& utf8);
  // The same in UTF-16, for editors that work on code units; an unchanged text changes nothing.
  void SetText16(const std::u16string& text);
  // The text as the generator counts it (UTF-16, see UIString.h).
  const std::u16string& text16() const { return text16_; }
  // The text that is laid out: the text itself, or one derived from it (rich text with its links reduced).
  virtual const std::u16string& laidOutText() const { return text16_; }
  // The character of laidOutText() that quad `quad` of the mesh draws, as of the last fill; -1 when that quad
  // draws no glyph of the font (an inline picture's square). The generator gives quad k to character k.
  virtual int QuadCharacter(int quad) const { return quad; }
  FontPtr font() const { return font_; }
  void SetFont(FontPtr f);
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size);
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1.f;
  bool supportRichText = true;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

  // Generator pixels per canvas unit: the canvas's scale factor (1 without a canvas).
  float pixelsPerUnit() const;
  TextGenerationSettings GetGenerationSettings(const Vector2& extents) const;
  // The generator of the drawn mesh, populated for the current rectangle.
  TextGenerator& cachedTextGenerator();
  // A second generator for size queries, so they leave the drawn layout alone.
  TextGenerator& cachedTextGeneratorForLayout() { return layoutGenerator_; }
  virtual float preferredWidth();
  virtual float preferredHeight();
  // The pivot of an alignment: (0, 1) for upper left and so on.
  static Vector2 GetTextAnchorPivot(TextAnchor anchor);

 protected:
  void Awake() override;
  void OnPopulateMesh(VertexHelper& vh) override;
  // The generation settings for the current rectangle differ from those of the last fill.
  bool FillInputsChanged() override;
  // The preferred sizes of another text with this component's settings (for texts that lay out a text
  // derived from theirs).
  float PreferredWidthOf(const std::u16string& text);
  float PreferredHeightOf(const std::u16string& text);
  // The generator of the drawn mesh as it is, for fills that populate it themselves.
  TextGenerator& generator() { return generator_; }
  // Adds the generator's drawable quads (all but the closing one) to `vh`, scaled to canvas units.
  void AddGeneratedQuads(VertexHelper& vh);

 private:
  std::string text_;
  std::u16string text16_;
  FontPtr font_;
  int fontSize_ = 14;
  TextGenerator generator_;
  TextGenerator layoutGenerator_;
  TextGenerationSettings filledWith_;
};

}  // namespace engine

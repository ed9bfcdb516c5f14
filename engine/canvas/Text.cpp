/*
 * Connects a text component to the text generator: it keeps the string in UTF-8 and UTF-16,
 * gathers the component's fields into generation settings, and turns the generated quads into a
 * mesh. Drawing and size queries use separate generators, so measuring does not disturb the drawn
 * layout. The generator works in pixels, and results are divided by pixelsPerUnit to return to
 * canvas units.
 */
#include "engine/canvas/Text.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/UIString.h"

namespace engine {

FontPtr Text::DefaultFont() {
  // Loaded on the first call and shared by later callers.
  static FontPtr font = [] {
    FontPtr f = FreeTypeFont::LoadDefault();
    return f ? f : std::make_shared<TestFont>();
  }();
  return font;
}

void Text::Awake() {
  Graphic::Awake();
  if (!font_) font_ = DefaultFont();
}

void Text::SetText(const std::string& utf8) {
  if (utf8 == text_) return;
  text_ = utf8;
  // Both encodings are updated together, since drawing reads the UTF-16 form.
  text16_ = ToUtf16(utf8);
  SetVerticesDirty();
}

void Text::SetText16(const std::u16string& text) {
  if (text == text16_) return;
  text16_ = text;
  text_ = ToUtf8(text);
  SetVerticesDirty();
}

void Text::SetFont(FontPtr f) {
  font_ = std::move(f);
  SetAllDirty();
}

void Text::SetFontSize(int size) {
  fontSize_ = size;
  SetVerticesDirty();
}

float Text::pixelsPerUnit() const {
  Canvas* c = canvas();
  if (!c) return 1.f;
  const Canvas* root = c->rootCanvas();
  return root->renderMode == RenderMode::WorldSpace ? 1.f : root->scaleFactor();
}

Vector2 Text::GetTextAnchorPivot(TextAnchor anchor) {
  int a = static_cast<int>(anchor);
  // The anchors run row by row, three to a row from the top: value 5 is column 2 of row 1, giving
  // (1, 0.5).
  return {(a % 3) * 0.5f, 1.f - (a / 3) * 0.5f};
}

TextGenerationSettings Text::GetGenerationSettings(const Vector2& extents) const {
  TextGenerationSettings s;
  s.font = font_;
  s.color = VertexColor();
  s.fontSize = fontSize_;
  s.lineSpacing = lineSpacing;
  s.richText = supportRichText;
  s.scaleFactor = pixelsPerUnit();
  s.fontStyle = fontStyle;
  s.textAnchor = alignment;
  s.resizeTextForBestFit = resizeTextForBestFit;
  s.resizeTextMinSize = resizeTextMinSize;
  s.resizeTextMaxSize = resizeTextMaxSize;
  s.horizontalOverflow = horizontalOverflow;
  s.verticalOverflow = verticalOverflow;
  s.generationExtents = extents;
  s.pivot = rectTransform().pivot();
  return s;
}

TextGenerator& Text::cachedTextGenerator() {
  // Called for its effect, not its result: filling the mesh is what populates the generator.
  GetMesh();
  return generator_;
}

float Text::preferredWidth() { return PreferredWidthOf(text16_); }
float Text::preferredHeight() { return PreferredHeightOf(text16_); }

float Text::PreferredWidthOf(const std::u16string& text) {
  return layoutGenerator_.GetPreferredWidth(text, GetGenerationSettings(Vector2(0.f))) / pixelsPerUnit();
}

float Text::PreferredHeightOf(const std::u16string& text) {
  Rect r = rectTransform().rect();
  // The rectangle's width is passed because wrapping decides the height. A result of 60 pixels at
  // a scale of 2 is 30 units.
  return layoutGenerator_.GetPreferredHeight(text, GetGenerationSettings({r.width, 0.f})) / pixelsPerUnit();
}

// Catches changes to public fields such as `alignment`, which have no setter to mark the mesh
// dirty. The new settings are stored at once, so a second call reports no change; the text is not
// among them, and its setters mark the mesh themselves.
bool Text::FillInputsChanged() {
  TextGenerationSettings now = GetGenerationSettings(rectTransform().rect().Size());
  if (now == filledWith_) return false;
  filledWith_ = std::move(now);
  return true;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  Rect r = rectTransform().rect();
  generator_.Populate(text16_, GetGenerationSettings(r.Size()));
  AddGeneratedQuads(vh);
}

void Text::AddGeneratedQuads(VertexHelper& vh) {
  const auto& verts = generator_.verts();
  float s = 1.f / pixelsPerUnit();
  std::array<UIVertex, 4> quad;
  // With 12 vertices the loop takes i = 0 and 4 and leaves out the third quad; with 4 or fewer it
  // adds nothing.
  for (size_t i = 0; i + 8 <= verts.size(); i += 4) {  // the closing quad is not drawn
    for (size_t k = 0; k < 4; ++k) {
      quad[k] = verts[i + k];
      quad[k].position *= s;
    }
    vh.AddUIVertexQuad(quad);
  }
}

}  // namespace engine

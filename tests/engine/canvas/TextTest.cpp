#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/TextGenerator.h"
#include "engine/canvas/UIString.h"
#include "tests/support/EngineFixture.h"

#include <memory>

namespace {

using namespace engine;

TextGenerationSettings Settings(float width, float height, TextAnchor anchor = TextAnchor::UpperLeft) {
  TextGenerationSettings s;
  s.font = std::make_shared<TestFont>(std::set<char32_t>{U'#'});
  s.fontSize = 20;
  s.generationExtents = {width, height};
  s.pivot = {0, 1};  // origin at the top-left of the box
  s.textAnchor = anchor;
  return s;
}

// TL of quad k.
Vector2 QuadTopLeft(const TextGenerator& g, int k) { return Vector2(g.verts()[4 * k].position); }

// Guards the vertex layout: four vertices per character in TL, TR, BR, BL order, plus one closing quad.
TEST(TextGeneratorTest, QuadsPerCharacterAndClosingQuad) {
  TextGenerator g;
  ASSERT_TRUE(g.Populate(u"ab c", Settings(1000, 100)));
  ASSERT_EQ(g.vertexCount(), 4 * 5);
  // 'a' at x 0..10, y from -20 (baseline) - 4 to -20 + 20.
  EXPECT_EQ(g.verts()[0].position, Vector3(0, 0, 0));
  EXPECT_EQ(g.verts()[1].position, Vector3(10, 0, 0));
  EXPECT_EQ(g.verts()[2].position, Vector3(10, -24, 0));
  EXPECT_EQ(g.verts()[3].position, Vector3(0, -24, 0));
  EXPECT_EQ(QuadTopLeft(g, 3).x, 30);  // after 'a', 'b' and the space
  EXPECT_EQ(g.characterCount(), 5);
  EXPECT_EQ(g.characters()[4].cursorPos.x, 40);
  EXPECT_EQ(g.characterCountVisible(), 4);
  // A character the font lacks takes no room.
  g.Populate(u"a#b", Settings(1000, 100));
  EXPECT_EQ(QuadTopLeft(g, 2).x, 10);
  EXPECT_EQ(g.characters()[1].charWidth, 0);
}

// Guards line breaks: explicit, at spaces, inside an over-long word, and around wide characters.
TEST(TextGeneratorTest, WrapsLines) {
  struct Case {
    std::u16string text;
    float width;
    std::vector<int> starts;
  };
  const Case cases[] = {
      {u"ab\ncd", 1000, {0, 3}},
      {u"aaa bbb", 40, {0, 4}},                   // "aaa " fits 40, "bbb" does not follow
      {u"aaaaaa", 40, {0, 4}},                    // a word longer than the line breaks inside
      {u"\u4f60\u597d\u4e16\u754c", 50, {0, 2}},  // 20 px each, breaks between any two
      {u"ab \u4f60", 40, {0, 3}},
  };
  for (const auto& c : cases) {
    TextGenerator g;
    g.Populate(c.text, Settings(c.width, 1000));
    ASSERT_EQ(g.lineCount(), static_cast<int>(c.starts.size())) << ToUtf8(c.text);
    for (size_t l = 0; l < c.starts.size(); ++l) {
      EXPECT_EQ(g.lines()[l].startCharIdx, c.starts[l]) << ToUtf8(c.text);
      EXPECT_FLOAT_EQ(g.lines()[l].topY, -24.f * l);
      EXPECT_FLOAT_EQ(g.lines()[l].height, 24.f);
    }
  }
}

// Guards alignment inside the box, vertical truncation and the visible character count.
TEST(TextGeneratorTest, AlignmentAndTruncation) {
  TextGenerator g;
  g.Populate(u"ab", Settings(100, 100, TextAnchor::MiddleCenter));
  EXPECT_EQ(QuadTopLeft(g, 0), Vector2(40, -50 + 12));
  g.Populate(u"ab", Settings(100, 100, TextAnchor::LowerRight));
  EXPECT_EQ(QuadTopLeft(g, 0), Vector2(80, -100 + 24));
  g.Populate(u"a\nb\nc", Settings(100, 50));
  EXPECT_EQ(g.lineCount(), 3);
  EXPECT_EQ(g.characterCountVisible(), 4);  // "a\n" and "b\n"
  EXPECT_EQ(g.vertexCount(), 4 * 5);
}

// Guards rich text: markup gives zero-size quads, size and quad tags change the geometry.
TEST(TextGeneratorTest, RichTextMarkup) {
  TextGenerator g;
  g.Populate(u"<color=red>a</color>b", Settings(1000, 100));
  ASSERT_EQ(g.vertexCount(), 4 * 22);
  EXPECT_EQ(g.verts()[0].position, g.verts()[2].position);  // markup: zero size
  EXPECT_EQ(g.verts()[4 * 11].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(QuadTopLeft(g, 11).x, 0);
  EXPECT_EQ(QuadTopLeft(g, 20).x, 10);
  g.Populate(u"a<quad size=30 name=x/>b", Settings(1000, 100));
  Vector3 tl = g.verts()[4].position, br = g.verts()[6].position;
  EXPECT_EQ(br.x - tl.x, 30);
  EXPECT_EQ(tl.y - br.y, 30);
  EXPECT_EQ(QuadTopLeft(g, 23).x, 40);
  // A size that does not fit an int is no tag: shown as text, nothing thrown.
  g.Populate(u"<size=99999999999>a", Settings(1000, 100));
  EXPECT_EQ(QuadTopLeft(g, 1).x, 10);
  // Without rich text the tags are plain characters.
  auto plain = Settings(1000, 100);
  plain.richText = false;
  g.Populate(u"<b>", plain);
  EXPECT_EQ(QuadTopLeft(g, 2).x, 20);
}

// Guards the character model: a pair of UTF-16 units takes two indices, the second one empty.
TEST(TextGeneratorTest, SurrogatePairsTakeTwoCharacters) {
  std::u16string t = ToUtf16(
      "a\xF0\x9F\x98\x80"
      "b");
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(ToUtf8(t),
            "a\xF0\x9F\x98\x80"
            "b");
  TextGenerator g;
  g.Populate(t, Settings(1000, 100));
  EXPECT_EQ(g.vertexCount(), 4 * 5);
  EXPECT_EQ(g.characters()[1].charWidth, 20);
  EXPECT_EQ(g.characters()[2].charWidth, 0);
  EXPECT_EQ(QuadTopLeft(g, 3).x, 30);
}

// Guards preferred sizes and best fit.
TEST(TextGeneratorTest, PreferredSizesAndBestFit) {
  TextGenerator g;
  EXPECT_FLOAT_EQ(g.GetPreferredWidth(u"abcd\nab", Settings(10, 10)), 40);
  EXPECT_FLOAT_EQ(g.GetPreferredHeight(u"aaaa aaaa", Settings(50, 0)), 48);
  auto s = Settings(100, 30);
  s.resizeTextForBestFit = true;
  s.resizeTextMinSize = 5;
  s.resizeTextMaxSize = 40;
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  g.Populate(u"abcd", s);
  EXPECT_EQ(g.fontSizeUsedForBestFit(), 25);  // 1.2 × 25 = 30 high, 4 × 12.5 = 50 wide
}

// Guards the generator against any text players or scripts type: random markup, breaks, lone surrogates.
TEST(TextGeneratorTest, RandomTextKeepsInvariants) {
  const char16_t alphabet[] = {u'a',   u' ',   u'\n', u'<', u'>', u'/', u'=', u'1', u'#', u'\u4f60',
                               0xD83D, 0xDE00, u'b',  u'q', u'u', u'd', u's', u'i', u'z', u'e'};
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  TextGenerator g;
  for (int round = 0; round < 500; ++round) {
    std::u16string t;
    for (uint32_t k = next() % 40; k > 0; --k) t.push_back(alphabet[next() % std::size(alphabet)]);
    auto s = Settings(static_cast<float>(next() % 200), static_cast<float>(next() % 100));
    s.resizeTextForBestFit = next() % 4 == 0;
    ASSERT_TRUE(g.Populate(t, s));
    ASSERT_EQ(g.characterCount(), static_cast<int>(t.size()) + 1);
    ASSERT_EQ(g.vertexCount(), 4 * (g.characterCountVisible() + 1));
    ASSERT_GE(g.lineCount(), 1);
  }
}

class TextComponentTest : public testing_support::EngineFixture {};

// Guards the component: the mesh omits the closing quad and scales pixels to canvas units.
TEST_F(TextComponentTest, MeshInCanvasUnits) {
  E().App().screenWidth = 2668;
  E().App().screenHeight = 1500;
  auto* root = E().CreateObject("c");
  auto* canvas = root->AddComponent<Canvas>();
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1334, 750};
  scaler->matchWidthOrHeight = 1;
  canvas->UpdateRootLayout();
  auto* text = E().CreateObject("t", root)->AddComponent<Text>();
  text->SetFont(std::make_shared<TestFont>());
  text->SetFontSize(20);
  text->rectTransform().SetPivot({0, 1});
  text->rectTransform().SetSizeDelta({200, 100});
  text->SetText("ab");
  const UIMesh& mesh = text->GetMesh();
  ASSERT_EQ(mesh.vertices.size(), 8u);
  EXPECT_FLOAT_EQ(mesh.vertices[1].position.x, 10);  // 20 px at 2 px per unit
  EXPECT_EQ(text->cachedTextGenerator().vertexCount(), 12);
  EXPECT_FLOAT_EQ(text->preferredWidth(), 20);
  EXPECT_FLOAT_EQ(text->preferredHeight(), 24);
}

}  // namespace

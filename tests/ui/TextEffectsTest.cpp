#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/UIString.h"
#include "tests/support/EngineFixture.h"
#include "tests/ui/UIScript.h"
#include "ui/TextEffects.h"

#include <cmath>
#include <memory>

namespace {

using namespace engine;

class TextEffectsTest : public testing_support::EngineFixture {
 protected:
  template <class T = Text>
  T* MakeText(const std::string& text, Vector2 size = {1000, 100}) {
    auto* t = E().CreateObject("Label")->AddComponent<T>();
    t->SetFont(std::make_shared<TestFont>());
    t->SetFontSize(20);
    t->rectTransform().SetPivot({0, 1});
    t->rectTransform().SetSizeDelta(size);
    t->SetText(text);
    return t;
  }
};

// Guards the alpha rewrite: each tag gets the alpha once, also when the same tag stands twice, and an
// eight-digit tag is rewritten to the same six digits and the current alpha, so rewrites are stable.
TEST_F(TextEffectsTest, ColourTagsFollowTheAlpha) {
  struct Case {
    const char* tag;
    float alpha;
    const char* out;
  };
  const Case cases[] = {{"color=#ff0000", 1, "color=#ff0000ff"},   {"color=#ff0000", 0.5f, "color=#ff00007f"},
                        {"color=#ff0000", 0, "color=#ff000000"},   {"color=#ff0000", 10 / 255.f, "color=#ff00000a"},
                        {"color=#FF00007f", 1, "color=#FF0000ff"}, {"color=#ff000080", 0.5f, "color=#ff00007f"}};
  for (const Case& c : cases) EXPECT_EQ(TextAlphaAdapter::RewriteTag(c.tag, c.alpha), c.out) << c.tag;

  Text* t = MakeText("<color=#ff0000>a</color><color=#ff0000>b</color>");
  t->SetColor({1, 1, 1, 0.5f});
  t->GetGameObject().AddComponent<TextAlphaAdapter>();
  Step();
  t->SetText(t->text() + " ");
  EXPECT_EQ(t->text(), "<color=#ff00007f>a</color><color=#ff00007f>b</color> ");
  t->SetColor({1, 1, 1, 1});
  EXPECT_EQ(t->text(), "<color=#ff0000ff>a</color><color=#ff0000ff>b</color> ");
  t->SetColor({1, 1, 1, 1});
  EXPECT_EQ(t->text(), "<color=#ff0000ff>a</color><color=#ff0000ff>b</color> ");
}

// Guards that a text without rich text is left alone.
TEST_F(TextEffectsTest, AlphaAdapterSkipsPlainText) {
  Text* t = MakeText("");
  t->supportRichText = false;
  t->SetText("<color=#ff0000>a</color>");
  t->GetGameObject().AddComponent<TextAlphaAdapter>();
  Step();
  t->SetColor({1, 1, 1, 0.5f});
  EXPECT_EQ(t->text(), "<color=#ff0000>a</color>");
}

// Guards the typewriter: from 0 to 5 over a five-letter word, three letters at half time, the whole word at
// the end; a zero duration shows the end at once.
TEST_F(TextEffectsTest, TweenTextWordRevealsLetters) {
  Text* t = MakeText("");
  auto* tween = t->GetGameObject().AddComponent<TweenTextWord>();
  tween->ShowWord = "hello";
  TweenTextWord::Begin(*t, 0, 5, 1, 0);
  Step(0.5);
  EXPECT_EQ(t->text(), "hel");
  Step(0.6);
  EXPECT_EQ(t->text(), "hello");
  EXPECT_FALSE(tween->Enabled());
  TweenTextWord::Begin(*t, 0, 2, 0, 0);
  EXPECT_EQ(t->text(), "he");
  tween->ShowWord = "ab";
  TweenTextWord::Begin(*t, 0, 9, 0, 0);
  EXPECT_EQ(t->text(), "ab");
}

bool Finite(const Color& c) {
  return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

// Guards the zero-range mend: a one-quad image in Global mode takes the mesh's extent (vertex1 on top,
// vertex2 at the bottom), a flat one is all vertex1, and no colour is NaN.
TEST_F(TextEffectsTest, GlobalGradientOnOneQuad) {
  auto* image = E().CreateObject("Image")->AddComponent<Image>();
  image->rectTransform().SetSizeDelta({10, 10});
  auto* gradient = image->GetGameObject().AddComponent<Gradient>();
  gradient->vertex1 = {1, 0, 0, 1};
  gradient->vertex2 = {0, 0, 1, 1};
  Step();
  image->SetVerticesDirty();
  const UIMesh& mesh = image->GetMesh();
  ASSERT_EQ(mesh.vertices.size(), 4u);
  for (const UIVertex& v : mesh.vertices) {
    ASSERT_TRUE(Finite(v.color));
    EXPECT_EQ(v.color, v.position.y > 0 ? gradient->vertex1 : gradient->vertex2);
  }
  image->rectTransform().SetSizeDelta({10, 0});
  for (const UIVertex& v : image->GetMesh().vertices) EXPECT_EQ(v.color, gradient->vertex1);
  gradient->gradientDir = GradientDir::DiagonalLeftToRight;
  image->SetVerticesDirty();
  image->GetMesh();
  EXPECT_EQ(gradient->gradientDir, GradientDir::Vertical);
}

// Guards the per-quad gradient on glyphs (vertex1 on the top corners) and that a coloured span keeps its
// colour unless overwriteAllColor.
TEST_F(TextEffectsTest, LocalGradientSkipsColouredSpans) {
  Text* t = MakeText("a<color=#00ff00>b</color>");
  auto* gradient = t->GetGameObject().AddComponent<Gradient>();
  gradient->gradientMode = GradientMode::Local;
  gradient->vertex1 = {1, 0, 0, 1};
  gradient->vertex2 = {0, 0, 1, 1};
  Step();
  t->SetVerticesDirty();
  const UIMesh& mesh = t->GetMesh();
  EXPECT_EQ(mesh.vertices[0].color, gradient->vertex1);
  EXPECT_EQ(mesh.vertices[2].color, gradient->vertex2);
  int b = 4 * 16;  // after "a" and the colour tag's 15 characters
  EXPECT_EQ(mesh.vertices[static_cast<size_t>(b)].color, (Color{0, 1, 0, 1}));
  gradient->overwriteAllColor = true;
  t->SetVerticesDirty();
  EXPECT_EQ(t->GetMesh().vertices[static_cast<size_t>(b)].color, (Color{0, 0, 0, 1}));
}

// Guards the script-facing mesh builder: a script builds a quad (corners bottom-left, top-left, top-right,
// bottom-right, as an image's), hands it to Gradient.ModifyMesh and reads the colours back; a triangle that
// names no vertex is a script error, a nil builder and a builder without triangles (Global) change nothing.
TEST_F(TextEffectsTest, ScriptsApplyTheGradientToAMeshTheyBuild) {
  auto* image = E().CreateObject("Image")->AddComponent<Image>();
  auto* gradient = image->GetGameObject().AddComponent<Gradient>();
  Step();  // the gradient takes its graphic when it starts
  UIScript script;
  script.SetGlobal("g", gradient);
  script.Run(R"(
    function Quad(triangles)
      local vh = VertexHelper()
      local white = {r = 1, g = 1, b = 1, a = 1}
      for _, p in ipairs({{0, 0}, {0, 10}, {10, 10}, {10, 0}}) do
        vh:AddVert({x = p[1], y = p[2], z = 0}, white, {x = 0, y = 0})
      end
      if triangles then vh:AddTriangle(0, 1, 2); vh:AddTriangle(2, 3, 0) end
      return vh
    end
    function Colours(vh)
      local out = {}
      for i = 0, vh.currentVertCount - 1 do
        local c = vh:PopulateUIVertex({}, i).color
        out[#out + 1] = string.format("%g%g%g", c.r, c.g, c.b)
      end
      return table.concat(out, " ")
    end
    g.vertex1 = {r = 1, g = 0, b = 0, a = 1}
    g.vertex2 = {r = 0, g = 0, b = 1, a = 1}
    g.overwriteAllColor = true
  )");
  struct Case {
    const char* setup;
    bool triangles;
    const char* colours;
  };
  const Case cases[] = {
      {"g.gradientMode = GradientMode.Global; g.gradientDir = GradientDir.Vertical", true, "001 100 100 001"},
      {"g.gradientMode = GradientMode.Global; g.gradientDir = GradientDir.Horizontal", true, "001 001 100 100"},
      {"g.gradientMode = GradientMode.Local; g.gradientDir = GradientDir.Horizontal", true, "100 001 001 100"},
      {"g.gradientMode = GradientMode.Local; g.gradientDir = GradientDir.Vertical", false, "100 100 001 001"},
      {"g.gradientMode = GradientMode.Global; g.gradientDir = GradientDir.Vertical", false, "111 111 111 111"},
  };
  for (const Case& c : cases) {
    script.Run(c.setup);
    script.Run(std::string("vh = Quad(") + (c.triangles ? "true" : "false") + "); g:ModifyMesh(vh); out = Colours(vh)");
    EXPECT_EQ(script.String("out"), c.colours) << c.setup << " triangles " << c.triangles;
  }
  script.Run(R"(
    vh = Quad(false)
    bad = tostring((pcall(function() vh:AddTriangle(0, 1, 4) end)))
    g:ModifyMesh(nil)
    count = vh.currentIndexCount
  )");
  EXPECT_EQ(script.String("bad"), "false");
  EXPECT_EQ(script.Number("count"), 0);
}

// Guards the shrinking best fit: ten letters in 100 × 60 between sizes 20 and 40 take 25 (two lines of
// eight and two letters, 60 high), the largest size at which every letter shows.
TEST_F(TextEffectsTest, ShrinkTextTakesTheLargestSizeShowingEverything) {
  auto* t = MakeText<ShrinkText>("", {100, 60});
  t->resizeTextForBestFit = true;
  t->resizeTextMinSize = 20;
  t->resizeTextMaxSize = 40;
  t->SetText("aaaaaaaaaa");
  const UIMesh& mesh = t->GetMesh();
  ASSERT_EQ(mesh.vertices.size(), 40u);
  EXPECT_FLOAT_EQ(mesh.vertices[0].position.y - mesh.vertices[3].position.y, 30);  // 1.2 × 25
  EXPECT_EQ(t->VisibleLines(), 2);
  t->resizeTextMaxSize = 10;
  t->SetVerticesDirty();
  EXPECT_TRUE(t->GetMesh().vertices.empty());
}

}  // namespace

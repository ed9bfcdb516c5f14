#include "engine/canvas/CanvasRenderer.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/UIString.h"
#include "services/ConfigSource.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/UIEventFixture.h"
#include "tests/ui/UIScript.h"
#include "ui/EmojiText.h"
#include "ui/TextPic.h"

#include <cmath>
#include <functional>
#include <memory>
#include <type_traits>

namespace {

using namespace engine;

// [12] sits at (0.25, 0.5) in the atlas; [ab_c] and [] are in the table too, to show that the code pattern,
// not the table, refuses them.
constexpr const char* kConfig = R"([
  {"Key": "[12]", "X": 0.25, "Y": "0.5", "Size": 64},
  {"Key": "[ab_c]", "X": 0, "Y": 0, "Size": 1},
  {"Key": "[]", "X": 0, "Y": 0, "Size": 1}
])";

class EmojiTextTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override { UseConfig(kConfig); }
  static void UseConfig(const std::string& config) {
    ConfigSource::SetLoaders(ConfigSource::FromMemory({{"ui/UIEmojiConfig", config}}), {});
    EmojiConfigUtils::Clear();
  }
  // A 1000 × 100 text with its pivot at its top left, at the world origin, in the test font at size 20:
  // ASCII glyphs 10 wide and 24 tall, the first line's top at y 0.
  EmojiText* MakeText(const std::string& text, float width = 1000) {
    GameObject* o = E().CreateObject("Emoji");
    auto* t = o->AddComponent<EmojiText>();
    t->SetFont(std::make_shared<TestFont>());
    t->SetFontSize(20);
    t->rectTransform().SetPivot({0, 1});
    t->rectTransform().SetSizeDelta({width, 100});
    t->SetText(text);
    return t;
  }
  static UIVertex Vertex(EmojiText* t, int i) { return t->GetMesh().vertices[static_cast<size_t>(i)]; }
  static int Quads(EmojiText* t) { return static_cast<int>(t->GetMesh().vertices.size() / 4); }
};

// Guards which codes become one emoji quad: only table codes of ASCII letters and digits, with rich text on.
TEST_F(EmojiTextTest, CodesInTheTableBecomeOneQuad) {
  struct Case {
    const char* text;
    bool richText;
    int quads;
  };
  const Case cases[] = {
      {"a[12]b", true, 3}, {"a[12]b", false, 6}, {"a[99]b", true, 6},
      {"[ab_c]", true, 6}, {"[]", true, 2},      {"[12][12]", true, 2},
  };
  for (const Case& c : cases) {
    EmojiText* t = MakeText("");
    t->supportRichText = c.richText;
    t->SetText(c.text);
    EXPECT_EQ(Quads(t), c.quads) << c.text << " rich " << c.richText;
  }
}

// Guards the emoji square: as tall as the "[" quad, from its left edge, atlas square inset by
// size × 0.03125 × 0.5, and the next glyph moved left to follow it.
TEST_F(EmojiTextTest, EmojiIsASquareAndTheNextGlyphFollowsIt) {
  EmojiText* t = MakeText("a[12]b");
  ASSERT_EQ(Quads(t), 3);
  // Emoji corners BL, BR, TR, TL.
  EXPECT_EQ(Vertex(t, 4).position, Vector3(10, -24, 0));
  EXPECT_EQ(Vertex(t, 5).position, Vector3(34, -24, 0));
  EXPECT_EQ(Vertex(t, 6).position, Vector3(34, 0, 0));
  EXPECT_EQ(Vertex(t, 7).position, Vector3(10, 0, 0));
  float p = 64 * 0.03125f * 0.5f;
  EXPECT_EQ(Vertex(t, 4).uv1, Vector2(0.25f + p, 0.5f + p));
  EXPECT_EQ(Vertex(t, 6).uv1, Vector2(0.25f + 64 - p, 0.5f + 64 - p));
  // b: TL at the square's right edge.
  EXPECT_EQ(Vertex(t, 8).position, Vector3(34, 0, 0));
  EXPECT_EQ(Vertex(t, 9).position, Vector3(44, 0, 0));
  EXPECT_EQ(t->text(), "a[12]b");
}

// Guards the config load: numbers may be written as texts; a bad row stops the load with an error, the
// rows before it stay, and the table is not loaded again.
TEST_F(EmojiTextTest, BadConfigRowKeepsEarlierRows) {
  UseConfig(R"([{"Key": "[1]", "X": "0.5", "Y": 1, "Size": 2}, {"Key": "[2]", "X": "abc", "Y": 0, "Size": 1},
               {"Key": "[3]", "X": 0, "Y": 0, "Size": 1}])");
  const auto& table = EmojiConfigUtils::EmojiIndex();
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table.at("[1]").x, 0.5f);
  EXPECT_TRUE(log_.Contains("ui/UIEmojiConfig row 1"));
  EXPECT_EQ(&EmojiConfigUtils::EmojiIndex(), &table);
  const char* broken[] = {R"({"Key": "[1]"})", "[1,", R"([{"Key": "[1]", "X": 0, "Y": 0, "Size": 1},
                          {"Key": "[1]", "X": 0, "Y": 0, "Size": 1}])"};
  for (const char* config : broken) {
    UseConfig(config);
    EXPECT_LE(EmojiConfigUtils::EmojiIndex().size(), 1u) << config;
  }
}

class EmojiLinkTest : public EmojiTextTest {
 protected:
  EmojiText* MakeLink(const std::string& text, float width = 1000) {
    EmojiText* t = MakeText("", width);
    t->IsHandleHref = true;
    t->SetText(text);
    script_.SetGlobal("t", t);
    script_.Run("clicked = 'none'; t.HrefClickAction = function(name) clicked = name end");
    return t;
  }
  std::string Click(EmojiText* t, Vector2 at) {
    script_.Run("clicked = 'none'");
    PointerEventData data;
    data.position = at;
    t->OnPointerClick(data);
    return script_.String("clicked");
  }
  UIScript script_;
};

// Guards link reduction and clicks: the label is drawn, a click on it passes the name (quotes kept), a click
// elsewhere does nothing.
TEST_F(EmojiLinkTest, ClickOnLabelPassesTheName) {
  EmojiText* t = MakeLink("<a href=shop>Buy</a> now");
  EXPECT_EQ(ToUtf8(t->outputText()), "Buy now");
  ASSERT_EQ(t->hrefInfos().size(), 1u);
  EXPECT_EQ(t->hrefInfos()[0].startIndex, 0);
  EXPECT_EQ(t->hrefInfos()[0].endIndex, 11);
  t->GetMesh();
  EXPECT_EQ(Click(t, {15, -10}), "shop");
  EXPECT_EQ(Click(t, {55, -10}), "none");
  EXPECT_FLOAT_EQ(t->preferredWidth(), 70);

  t = MakeLink("<a href=\"shop\">Buy</a>");
  t->GetMesh();
  EXPECT_EQ(Click(t, {5, -10}), "\"shop\"");
}

// Guards the forms that are no links: a tag without its closing tag, or with white space in the name.
TEST_F(EmojiLinkTest, TagsThatDoNotMatchStayAsWritten) {
  for (const char* text : {"<a href=shop>Buy", "<a href=\"a b\">x</a>"}) {
    EmojiText* t = MakeLink(text);
    EXPECT_EQ(ToUtf8(t->outputText()), text);
    EXPECT_TRUE(t->hrefInfos().empty());
  }
}

// Guards the boxes: a label that wraps gets one box per line ("x aaa " on the first line, "bbb" on the
// second).
TEST_F(EmojiLinkTest, WrappedLabelHasTwoBoxes) {
  EmojiText* t = MakeLink("x <a href=x>aaa bbb</a>", 80);
  t->GetMesh();
  ASSERT_EQ(t->hrefInfos()[0].boxes.size(), 2u);
  EXPECT_EQ(Click(t, {5, -30}), "x");
}

// Guards the mapping of a link's range through the emoji pass: with a code before it, the box still lies on
// the label's glyphs (the emoji takes 24, "Buy" 24 to 54).
TEST_F(EmojiLinkTest, EmojiBeforeLinkKeepsTheBoxOnTheLabel) {
  EmojiText* t = MakeLink("[12]<a href=shop>Buy</a>");
  t->GetMesh();
  ASSERT_EQ(t->hrefInfos()[0].boxes.size(), 1u);
  Rect box = t->hrefInfos()[0].boxes[0];
  EXPECT_FLOAT_EQ(box.x, 24);
  EXPECT_FLOAT_EQ(box.width, 30);
  EXPECT_EQ(Click(t, {10, -10}), "none");
  EXPECT_EQ(Click(t, {30, -10}), "shop");
}

// Guards the link boxes of a run that never draws: they follow the laid-out text at every click, after a new
// text, a narrower rectangle (the label wraps onto the second line) and a new alignment (a setting that marks
// nothing dirty), with no mesh built by anyone but the click.
TEST_F(EmojiLinkTest, BoxesFollowTextAndLayoutWithoutADraw) {
  struct Case {
    const char* change;
    std::function<void(EmojiText*)> apply;
    Vector2 label, elsewhere;
  };
  const Case cases[] = {
      {"none", [](EmojiText*) {}, {15, -10}, {55, -10}},
      {"new text", [](EmojiText* t) { t->SetText("now <a href=shop>Buy</a>"); }, {55, -10}, {15, -10}},
      {"narrower",
       [](EmojiText* t) {
         t->SetText("now <a href=shop>Buy</a>");
         t->rectTransform().SetSizeDelta({60, 100});
       },
       {15, -34},
       {15, -10}},
      {"aligned right", [](EmojiText* t) { t->alignment = TextAnchor::UpperRight; }, {945, -10}, {15, -10}},
  };
  for (const Case& c : cases) {
    EmojiText* t = MakeLink("<a href=shop>Buy</a> now");
    Click(t, {0, 0});  // the boxes of the first text and layout
    c.apply(t);
    EXPECT_EQ(Click(t, c.label), "shop") << c.change;
    EXPECT_EQ(Click(t, c.elsewhere), "none") << c.change;
  }
}

// Guards the raycast filter: with link handling off the text takes no pointer events and draws the tags.
TEST_F(EmojiLinkTest, HandlingOffLetsClicksThrough) {
  EmojiText* t = MakeText("<a href=shop>Buy</a>");
  EXPECT_FALSE(t->Raycast({5, -10}, nullptr));
  EXPECT_EQ(ToUtf8(t->outputText()), "<a href=shop>Buy</a>");
  t->IsHandleHref = true;
  EXPECT_TRUE(t->Raycast({5, -10}, nullptr));
}

// A tap on a link through the event system, as a player makes it: the pointer goes down and up over the
// label, the input module sends the click, the script hears the name. Nothing draws in between.
class LinkTapTest : public testing_support::UIEventFixture {
 protected:
  template <class T>
  T* LinkText(const char* name, const std::string& text) {
    auto* t = E().CreateObject(name, canvas_)->AddComponent<T>();
    t->SetFont(std::make_shared<TestFont>());
    t->SetFontSize(20);
    t->rectTransform().SetPivot({0, 1});
    t->rectTransform().SetSizeDelta({1000, 100});
    t->rectTransform().SetAnchoredPosition({-600, 300});
    t->SetText(text);
    return t;
  }
  void Tap(Vector2 canvasPoint) {
    input_->PointerDown(0, Screen(canvasPoint));
    Step();
    input_->PointerUp(0, Screen(canvasPoint));
    Step();
  }
  UIScript script_;
};

// Guards the tap on both link texts: the emoji text's script function and the picture text's listener and
// script function run with the link's name (the boxes were computed only when a screenshot drew the text).
TEST_F(LinkTapTest, TapOnALabelReachesTheScripts) {
  auto* emoji = LinkText<EmojiText>("Emoji", "");
  emoji->IsHandleHref = true;
  emoji->SetText("<a href=shop>Buy</a> now");
  auto* pic = LinkText<TextPic>("Pic", "see <a href=help>Help</a>");
  pic->rectTransform().SetAnchoredPosition({-600, 100});
  std::string heard;
  pic->onHrefClick().AddListener([&](const std::string& name) { heard = name; });
  script_.SetGlobal("emoji", emoji);
  script_.SetGlobal("pic", pic);
  script_.Run(R"(
    clicked = {}
    emoji.HrefClickAction = function(name) clicked[#clicked + 1] = name end
    pic.luaFunction = function(name) clicked[#clicked + 1] = name end
  )");
  Step();
  Tap({-600 + 15, 300 - 10});
  Tap({-600 + 55, 100 - 10});
  Tap({-600 + 55, 300 - 10});  // "now": no link
  script_.Run("out = table.concat(clicked, ' ')");
  EXPECT_EQ(script_.String("out"), "shop help");
  EXPECT_EQ(heard, "help");
}

// The software screenshot of link and emoji texts, on a 400 × 100 screen.
class LinkPictureTest : public EmojiTextTest {
 protected:
  LinkPictureTest() {
    E().App().screenWidth = 400;
    E().App().screenHeight = 100;
    canvas_ = testing_support::CameraCanvas(E(), "UICanvas").object;
  }
  template <class T>
  T* Label(const std::string& text, float x, bool links) {
    auto* t = E().CreateObject("Label", canvas_)->AddComponent<T>();
    t->SetFontSize(24);
    t->rectTransform().SetPivot({0, 1});
    t->rectTransform().SetSizeDelta({380, 60});
    t->rectTransform().SetAnchoredPosition({-190 + x, 30});
    if constexpr (std::is_same_v<T, EmojiText>) t->IsHandleHref = links;
    t->SetText(text);
    return t;
  }
  RgbaImage Picture(Graphic* only) {
    for (GameObject* child : canvas_->Children())
      if (child->Name() == "Label") child->SetActive(child == &only->GetGameObject());
    Step();
    return RenderCanvases(E(), 400, 100);
  }
  GameObject* canvas_;
};

// Guards the glyphs the screenshot draws: those of the laid-out text, so a link shows its label ("Buy now",
// not "<a hre") and the letters after an emoji are the text's own, with the emoji's square in plain colour.
TEST_F(LinkPictureTest, DrawsTheLaidOutText) {
  struct Case {
    const char* text;
    const char* plain;
  };
  const Case cases[] = {{"<a href=shop>Buy</a> now", "Buy now"}, {"[12]Buy", "Buy"}, {"[12]<a href=x>Go</a>", "Go"}};
  for (const Case& c : cases) {
    EmojiText* rich = Label<EmojiText>(c.text, 0, true);
    const UIMesh& mesh = rich->GetMesh();
    const bool emoji = c.text[0] == '[';
    // Where the plain text's first glyph must stand to match: the first glyph after the square.
    Text* plain = Label<Text>(c.plain, 0, false);
    float shift = mesh.vertices[emoji ? 4u : 0u].position.x - plain->GetMesh().vertices[0].position.x;
    plain->rectTransform().SetAnchoredPosition({-190 + shift, 30});
    const RgbaImage richPicture = Picture(rich), plainPicture = Picture(plain);
    // Compare right of the square (the glyphs' screen columns start at the text's left edge + shift).
    const int from = emoji ? static_cast<int>(std::ceil(10 + shift)) + 1 : 0;
    const RgbaImage a = Crop(richPicture, from, 0, 400 - from, 100), b = Crop(plainPicture, from, 0, 400 - from, 100);
    EXPECT_EQ(a.pixels, b.pixels) << c.text;
    if (emoji) {
      // The square in plain colour: its centre is the text's colour (white).
      const Vector3 centre = (mesh.vertices[0].position + mesh.vertices[2].position) * 0.5f;
      const int x = static_cast<int>(10 + centre.x), y = static_cast<int>(20 - centre.y);
      const uint8_t* p = &richPicture.pixels[(static_cast<size_t>(y) * 400 + x) * 4];
      EXPECT_EQ(p[0] + p[1] + p[2], 3 * 255) << c.text;
    }
    E().Destroy(&rich->GetGameObject());
    E().Destroy(&plain->GetGameObject());
    Step();
  }
}

}  // namespace

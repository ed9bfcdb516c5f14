#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/SceneFile.h"
#include "engine/canvas/UIString.h"
#include "services/ConfigSource.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/QueuedSprites.h"
#include "tests/ui/UIScript.h"
#include "ui/TextPic.h"
#include "ui/UIComponentTypes.h"
#include "ui/UIImageText.h"
#include "ui/UIManager.h"

#include <memory>

namespace {

using namespace engine;

class ImageTextTest : public testing_support::EngineFixture {
 protected:
  ImageTextTest() {
    auto owned = std::make_unique<testing_support::QueuedSprites>();
    sprites_ = owned.get();
    BundleLoader::Install(std::move(owned));
  }
  ~ImageTextTest() override {
    ConfigSource::SetLoaders(nullptr, nullptr);
    BundleLoader::Install(nullptr);
  }
  // Digits whose template image "Num" shows a 20 × 30 sprite; "0" is sprite 100, 2 units between digits.
  UIImageText* MakeDigits() {
    GameObject* o = E().CreateObject("Digits");
    GameObject* num = E().CreateObject("Num", o);
    auto* image = num->AddComponent<Image>();
    image->rectTransform().SetPivot({0, 0.5f});
    image->SetSprite(Sprite::Create(std::make_shared<Texture>(Texture{"digit", 20, 30}), {}, Vector2(0.5f), 100.f));
    auto* digits = o->AddComponent<UIImageText>();
    digits->_zeroSpriteId = 100;
    digits->_spacing = 2;
    return digits;
  }
  std::vector<int> RequestedIds() {
    std::vector<int> ids;
    for (const auto& load : sprites_->pending) ids.push_back(load.id);
    sprites_->pending.clear();
    return ids;
  }
  testing_support::QueuedSprites* sprites_ = nullptr;
};

// Guards the digit row: one image per character from the template on, ids from the "0" sprite, images of
// a longer text disabled (not destroyed) when a shorter one follows, the width following the row.
TEST_F(ImageTextTest, DigitsLayOutAndShrink) {
  UIImageText* digits = MakeDigits();
  digits->SetValue(120);
  ASSERT_EQ(digits->images().size(), 3u);
  EXPECT_EQ(RequestedIds(), (std::vector<int>{101, 102, 100}));
  EXPECT_FLOAT_EQ(digits->GetGameObject().GetComponent<RectTransform>()->rect().width, 3 * 20 + 2 * 2);
  EXPECT_FLOAT_EQ(digits->images()[2]->rectTransform().anchoredPosition().x, 44);
  EXPECT_EQ(&digits->images()[1]->GetGameObject().Parent()[0], &digits->GetGameObject());
  digits->SetValue(7);
  ASSERT_EQ(digits->images().size(), 3u);
  EXPECT_TRUE(digits->images()[0]->Enabled());
  EXPECT_FALSE(digits->images()[1]->Enabled());
  EXPECT_FALSE(digits->images()[2]->Enabled());
  EXPECT_FLOAT_EQ(digits->GetGameObject().GetComponent<RectTransform>()->rect().width, 20);
  RequestedIds();
  digits->SetValue("-5");
  EXPECT_EQ(RequestedIds(), (std::vector<int>{97, 105}));
  EXPECT_TRUE(digits->images()[1]->Enabled());
}

class TextPicTest : public ImageTextTest {
 protected:
  TextPic* MakeTextPic(int images) {
    GameObject* o = E().CreateObject("Pic");
    for (int i = 0; i < images; ++i) E().CreateObject("Image", o)->AddComponent<Image>();
    auto* t = o->AddComponent<TextPic>();
    t->SetFont(std::make_shared<TestFont>());
    t->SetFontSize(20);
    t->rectTransform().SetPivot({0, 1});
    t->rectTransform().SetSizeDelta({1000, 100});
    return t;
  }
};

// Guards the picture images: one per tag from the children in order, a spare one disabled; a numeric size
// gives a square of that side, a percentage the font size; a tag whose name already is the image's sprite
// asks for nothing, another asks the Icon table's entry of that asset name.
TEST_F(TextPicTest, PictureTagsGetImages) {
  ConfigSource::SetLoaders(
      ConfigSource::FromMemory({{"UI/ABFileConfigIcon", R"({"id":[41],"ab_name":["icon"],"asset_name":["gem"]})"}}),
      nullptr);
  UIManager::GetInst()->LoadUIConfig();
  TextPic* t = MakeTextPic(3);
  GameObject* first = t->GetGameObject().GetChild(0);
  first->GetComponent<Image>()->SetSprite(
      Sprite::Create(std::make_shared<Texture>(Texture{"gem", 4, 4}), {}, Vector2(0.5f), 100.f, "gem"));
  t->SetText("a<quad name=gem size=30 width=1 />b<quad name=coin size=50% width=1 />");
  ASSERT_EQ(t->images().size(), 3u);
  EXPECT_TRUE(t->images()[0]->Enabled());
  EXPECT_TRUE(t->images()[1]->Enabled());
  EXPECT_FALSE(t->images()[2]->Enabled());
  EXPECT_EQ(t->images()[0]->rectTransform().sizeDelta(), Vector2(30, 30));
  EXPECT_EQ(t->images()[1]->rectTransform().sizeDelta(), Vector2(20, 20));
  EXPECT_TRUE(sprites_->pending.empty());  // gem is shown already, coin has no entry
  first->GetComponent<Image>()->SetSprite(nullptr);
  t->SetText("<quad name= gem  size=30 width=1 />");
  ASSERT_EQ(sprites_->pending.size(), 1u);
  EXPECT_EQ(sprites_->pending[0].kind, 1);
  EXPECT_EQ(sprites_->pending[0].id, 41);
  sprites_->Answer(0);
  EXPECT_EQ(t->images()[0]->sprite()->name, "1:41");
  EXPECT_FALSE(t->images()[1]->Enabled());
}

// Guards the picture images of a run that never draws: after a frame each stands over its tag's square
// (x = its corner + 0.625 × its width, y = the corner + 10), and follows a new text in the next frame; a
// screenshot's fill finds them already there.
TEST_F(TextPicTest, PicturesStandOverTheirTagsEveryFrame) {
  TextPic* t = MakeTextPic(1);
  RectTransform& image = t->GetGameObject().GetChild(0)->GetComponent<Image>()->rectTransform();
  struct Case {
    const char* text;
    float x;  // the tag's square starts after this many 10-wide glyphs
  };
  const Case cases[] = {{"ab<quad name=gem size=30 width=1 />", 20}, {"abcd<quad name=gem size=30 width=1 />", 40}};
  for (const Case& c : cases) {
    t->SetText(c.text);
    Step();
    const Vector2 placed = image.anchoredPosition();
    EXPECT_NEAR(placed.x, c.x + 0.625f * 30, 1e-3f) << c.text;
    t->GetMesh();
    EXPECT_EQ(image.anchoredPosition(), placed) << c.text;
  }
}

// Guards the template form: a picture text described with three child images takes them for its tags once the
// whole tree stands (its text is set before its children are made and before it wakes), disables the third,
// and makes no image of its own.
TEST_F(TextPicTest, ATemplateUsesItsChildImages) {
  RegisterCanvasComponentTypes();
  RegisterUIComponentTypes();
  GameObject* o = SceneFile::BuildObject(E(), nlohmann::json::parse(R"({"name": "Pic", "components": [
      {"type": "RectTransform", "sizeDelta": [1000, 100]},
      {"type": "TextPic", "fontSize": 20,
       "text": "a<quad name=gem size=30 width=1 />b<quad name=coin size=40 width=1 />"}],
    "children": [{"name": "I0", "components": [{"type": "Image"}]}, {"name": "I1", "components": [{"type": "Image"}]},
                 {"name": "I2", "components": [{"type": "Image"}]}]})"),
                                         nullptr);
  ASSERT_NE(o, nullptr);
  auto* t = o->GetComponent<TextPic>();
  EXPECT_EQ(o->ChildCount(), 3u);
  ASSERT_EQ(t->images().size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(&t->images()[i]->GetGameObject(), o->GetChild(i)) << i;
  EXPECT_TRUE(t->images()[0]->Enabled());
  EXPECT_TRUE(t->images()[1]->Enabled());
  EXPECT_FALSE(t->images()[2]->Enabled());
  EXPECT_EQ(t->images()[0]->rectTransform().sizeDelta(), Vector2(30, 30));
  EXPECT_EQ(t->images()[1]->rectTransform().sizeDelta(), Vector2(40, 40));
}

// Guards the link click: the listener runs first, then the script function with the name, the box centre,
// the world point and the rectangle's centre.
TEST_F(TextPicTest, LinkClickRaisesTheEventThenTheScript) {
  TextPic* t = MakeTextPic(0);
  t->SetText("<a href=notice>Read</a> more");
  EXPECT_EQ(ToUtf8(t->outputText()), "Read more");
  t->GetMesh();
  UIScript script;
  script.SetGlobal("t", t);
  script.Run(R"(order = ''
    t.luaFunction = function(name, box, world, centre)
      order = order .. 'script:' .. name .. ' ' .. box.x .. ',' .. box.y .. ' ' .. world.x .. ',' .. world.z
              .. ' ' .. centre.x .. ',' .. centre.y
    end)");
  std::string heard;
  t->onHrefClick().AddListener([&](const std::string& name) {
    script.Run("order = order .. 'listener;'");
    heard = name;
  });
  PointerEventData click;
  click.position = {5, -10};
  t->OnPointerClick(click);
  EXPECT_EQ(heard, "notice");
  EXPECT_EQ(script.String("order"), "listener;script:notice 20,-12 5,0 500,-50");
  click.position = {60, -10};
  heard.clear();
  t->OnPointerClick(click);
  EXPECT_EQ(heard, "");
}

// Guards the script view of the click event: a script replaces its listeners with one function, reading
// it gives a function that raises the event, and nil removes every listener.
TEST_F(TextPicTest, ScriptReplacesAndRaisesTheClickEvent) {
  TextPic* t = MakeTextPic(0);
  t->SetText("<a href=notice>Read</a> more");
  t->GetMesh();
  int native = 0;
  t->onHrefClick().AddListener([&](const std::string&) { ++native; });
  UIScript script;
  script.SetGlobal("t", t);
  script.Run(R"(heard = {}
    t.onHrefClick = function(name) heard[#heard + 1] = name end
    t.onHrefClick("raised"))");
  PointerEventData click;
  click.position = {5, -10};
  t->OnPointerClick(click);
  script.Run("t.onHrefClick = nil; heard = table.concat(heard, ',')");
  t->OnPointerClick(click);
  EXPECT_EQ(script.String("heard"), "raised,notice");
  EXPECT_EQ(native, 0);
  EXPECT_EQ(t->onHrefClick().Count(), 0);
}

}  // namespace

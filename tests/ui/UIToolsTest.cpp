#include "ui/UITools.h"

#include "engine/assets/Asset.h"
#include "engine/assets/Resources.h"
#include "engine/canvas/Selectable.h"
#include "engine/storage/Files.h"
#include "frame/BundleLoader.h"
#include "frame/Util.h"
#include "engine/canvas/RectTransform.h"
#include "tests/support/CameraCanvas.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/QueuedSprites.h"
#include "tests/support/TempDir.h"
#include "tests/ui/UIScript.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace {

using engine::GameObject;

class UIToolsTest : public testing_support::EngineFixture {
 protected:
  UIToolsTest() {
    auto owned = std::make_unique<testing_support::QueuedSprites>();
    sprites_ = owned.get();
    BundleLoader::Install(std::move(owned));
    image_ = E().CreateObject("Row")->AddComponent<engine::Image>();
  }
  ~UIToolsTest() override { BundleLoader::Install(nullptr); }
  static std::string SpriteName(const engine::Image* image) { return image->sprite() ? image->sprite()->name : "-"; }

  testing_support::QueuedSprites* sprites_ = nullptr;
  engine::Image* image_ = nullptr;
};

// Guards the latest-request rule of a reused row: whichever order the replies come in, the row ends with
// the image it asked for last, the stale reply is dropped, and a repeated request applies once.
TEST_F(UIToolsTest, LatestRequestPerElementWins) {
  for (bool newerFirst : {false, true}) {
    sprites_->pending.clear();
    image_->SetSprite(nullptr);
    UITools::SetImageSprite(image_, 1, 10);
    UITools::SetImageSprite(image_, 1, 11);
    sprites_->Answer(newerFirst ? 1 : 0);
    sprites_->Answer(newerFirst ? 0 : 1);
    EXPECT_EQ(SpriteName(image_), "1:11") << newerFirst;
    EXPECT_EQ(UITools::PendingImageRequests(), 0u);
  }
  sprites_->pending.clear();
  int applied = 0;
  UITools::SetImageSpriteWithCallback(image_, 2, 5, [&] { ++applied; });
  UITools::SetImageSpriteWithCallback(image_, 2, 5, [&] { ++applied; });
  sprites_->Answer(0);
  sprites_->Answer(1);
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(SpriteName(image_), "2:5");
}

// Guards the failure paths: a failed load keeps the current sprite (and its record, until the next request);
// an element destroyed before its reply is left alone; a missing image is logged.
TEST_F(UIToolsTest, FailedAndOrphanedRepliesChangeNothing) {
  UITools::SetImageSprite(image_, 1, 10);
  sprites_->Answer(0);
  UITools::SetImageSprite(image_, 1, 12);
  sprites_->Answer(1, false);
  EXPECT_EQ(SpriteName(image_), "1:10");
  EXPECT_EQ(UITools::PendingImageRequests(), 1u);
  UITools::SetImageSprite(image_, 1, 13);
  E().DestroyImmediate(&image_->GetGameObject());
  sprites_->Answer(2);
  UITools::SetImageSprite(nullptr, 1, 1);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "ChangeImageSprite error: image is null"), 1);
  GameObject* go = E().CreateObject("Go");
  UITools::SetImageSpriteGo(go, 1, 1, 0, "missing/child");
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "ChangeImageSprite error: image is null"), 2);
}

// Guards the button sprite slots: only a sprite-swapping button takes them, the latest request per slot
// wins, and the grey toggle swaps the disabled and the first sprite.
TEST_F(UIToolsTest, ButtonSlotsAndGrey) {
  GameObject* tinted = E().CreateObject("Tinted");
  tinted->AddComponent<engine::Button>();
  UITools::SetButtonSpriteState(tinted, 1, 1, 2);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "button component is null or transition error"), 1);
  EXPECT_TRUE(sprites_->pending.empty());

  GameObject* go = E().CreateObject("Btn");
  auto* image = go->AddComponent<engine::Image>();
  auto* button = go->AddComponent<engine::Button>();
  button->transition = engine::Selectable::Transition::SpriteSwap;
  UITools::SetButtonSpriteState(go, 1, 7, 2);
  UITools::SetButtonSpriteState(go, 1, 8, 2);
  UITools::SetButtonSpriteState(go, 1, 9, 1);
  sprites_->Answer(1);
  sprites_->Answer(0);
  sprites_->Answer(2);
  EXPECT_EQ(button->spriteState.disabledSprite->name, "1:8");
  EXPECT_EQ(button->spriteState.pressedSprite->name, "1:9");
  EXPECT_EQ(UITools::PendingButtonRequests(), 0u);

  UITools::SetButtonGray(go, true);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "Please Set Source Image for Btn"), 1);
  image->SetSprite(engine::Sprite::Create(nullptr, {}, engine::Vector2(0.5f), 100.f, "normal"));
  UITools::SetButtonGray(go, true);
  EXPECT_EQ(SpriteName(image), "1:8");
  UITools::SetButtonGray(go, false);
  EXPECT_EQ(SpriteName(image), "normal");
}

// Guards the grey material: it comes from the package and is given back as the default for false.
TEST_F(UIToolsTest, GreyMaterialFromThePackage) {
  testing_support::TempDir package;
  engine::Files::WriteText(package.File("Material/DefaultGray.mat"), "grey");
  engine::Resources::SetRoot(package.Path());
  EXPECT_TRUE(UITools::SetGrayImageType(image_, true));
  EXPECT_EQ(image_->material()->name, "Material/DefaultGray");
  EXPECT_FALSE(UITools::SetGrayImageType(image_, false));
  EXPECT_EQ(image_->material(), image_->defaultMaterial());
  EXPECT_FALSE(UITools::SetGrayImageType(nullptr, true));
  engine::Resources::UnloadAll();
}

// Guards the look-ups: by path under an object, by name anywhere, activation on the way, components by
// type name.
TEST_F(UIToolsTest, ChildLookups) {
  GameObject* root = E().CreateObject("Root");
  GameObject* child = E().CreateObject("Icon", E().CreateObject("Frame", root));
  child->AddComponent<engine::Image>();
  EXPECT_EQ(UITools::GetObjByFindChild(root, "Frame/Icon"), child);
  EXPECT_EQ(UITools::GetObjByFindChild(nullptr, "Root/Frame/Icon"), child);
  EXPECT_EQ(UITools::GetObjByFindChild(root, "Frame/Icon", false), child);
  EXPECT_FALSE(child->ActiveSelf());
  EXPECT_EQ(UITools::GetComponentByFindChild(root, "Frame/Icon", "Image"), child->GetComponent<engine::Image>());
  EXPECT_EQ(UITools::GetComponentInChildren(root, "Image"), nullptr);  // inactive
  EXPECT_EQ(Lumbra::Util::FindInChildren(root, "Icon"), child);
  EXPECT_EQ(UITools::GetObjByFindChild(root, "Nope"), nullptr);
}

// Guards the screenshot: the kept rectangle of the drawn screen comes back as a texture and is written as
// "ScreenShot.png" in the application's folder (the working folder, moved to a temporary one here).
TEST_F(UIToolsTest, CaptureScreenKeepsTheRectangle) {
  E().App().screenWidth = 200;
  E().App().screenHeight = 100;
  GameObject* canvas = testing_support::CameraCanvas(E(), "UICanvas").object;
  GameObject* box = E().CreateObject("Box", canvas);
  box->AddComponent<engine::Image>()->SetColor({1, 0, 0, 1});
  box->GetComponent<engine::RectTransform>()->SetSizeDelta({40, 40});
  Step();
  testing_support::TempDir dir;
  const auto home = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  engine::TexturePtr shot = UITools::CaptureScreen({90, 40, 20, 30});
  const bool written = engine::Files::Exists(dir.File("ScreenShot.png"));
  std::filesystem::current_path(home);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, 20);
  EXPECT_EQ(shot->height, 30);
  EXPECT_EQ(std::vector<uint8_t>(shot->pixels.begin(), shot->pixels.begin() + 4),
            (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_TRUE(written);
  EXPECT_FALSE(UITools::CaptureScreen({500, 500, 10, 10}));
}

// Guards the script forms of the image service: a loaded sprite reaches the script as a handle that it can
// set on an image (true) or on no image (false), a failed load gives nil, the id form works without the
// unused index, and a screenshot comes back as a texture for a rectangle table or four numbers.
TEST_F(UIToolsTest, ScriptFormsOfTheImageService) {
  UIScript ui;
  ui.SetGlobal("image", image_);
  ui.Run(R"(
    got, failed = nil, "unset"
    UITools.LoadSpriteAsync(1, 10, function(sprite) got = sprite end, false)
    UITools.LoadSpriteAsync(1, 11, function(sprite) failed = sprite end)
    UITools.SetImageSprite(image, 2, 7)
  )");
  ASSERT_EQ(sprites_->pending.size(), 3u);
  sprites_->Answer(0);
  sprites_->Answer(1, false);
  ui.Run(R"(
    name = got.name
    set = tostring(UITools.SetImageSprite(image, got))
    missing = tostring(UITools.SetImageSprite(nil, got))
    failed = tostring(failed)
  )");
  EXPECT_EQ(ui.String("name"), "1:10");
  EXPECT_EQ(ui.String("failed"), "nil");
  EXPECT_EQ(SpriteName(image_), "1:10");
  EXPECT_EQ(ui.String("set"), "true");
  EXPECT_EQ(ui.String("missing"), "false");
  EXPECT_EQ(sprites_->pending[2].kind, 2);
  EXPECT_EQ(sprites_->pending[2].id, 7);
  // The component type as its name or as its class table.
  ui.SetGlobal("row", &image_->GetGameObject());
  ui.Run(R"(
    byName = UITools.GetComponentInChildren(row, "Image") == image
    byClass = UITools.GetComponentInChildren(row, Image) == image
    none = tostring(UITools.GetComponentInChildren(nil, Image))
  )");
  EXPECT_EQ(ui.String("none"), "nil");
  ui.Run("assert(byName and byClass)");

  E().App().screenWidth = 200;
  E().App().screenHeight = 100;
  testing_support::CameraCanvas(E(), "UICanvas");
  Step();
  testing_support::TempDir dir;
  const auto home = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  ui.Run(R"(
    local shot = UITools.CaptureScreen({x = 90, y = 40, width = 20, height = 30})
    size = shot.width .. "x" .. shot.height
    numbers = UITools.CaptureScreen(0, 0, 8, 4).width
    outside = tostring(UITools.CaptureScreen({x = 500, y = 500, width = 10, height = 10}))
  )");
  std::filesystem::current_path(home);
  EXPECT_EQ(ui.String("size"), "20x30");
  EXPECT_EQ(ui.Number("numbers"), 8);
  EXPECT_EQ(ui.String("outside"), "nil");
}

}  // namespace

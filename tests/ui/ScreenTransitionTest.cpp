#include "ui/ScreenSwitchBase.h"
#include "ui/UI_MaskScreenSwitch_Update.h"
#include "ui/UI_SwitchScreen_Update.h"

#include "engine/anim/AnimComponentTypes.h"
#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneFile.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"
#include "engine/world/WorldComponentTypes.h"
#include "frame/ResourceManager.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/QueuedBundles.h"
#include "tests/ui/UIScript.h"
#include "ui/UIComponentTypes.h"
#include "ui/UIManager.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace {

using namespace engine;

// A started frame with the UI root and a bundle loader holding a cut screen whose clip "Cut_Screen" lasts
// `clip` seconds and a door; the loads arrive when the test answers them.
class ScreenTransitionTest : public testing_support::FrameFixture {
 protected:
  void SetUp() override {
    RegisterCanvasComponentTypes();
    RegisterWorldComponentTypes();
    RegisterAnimComponentTypes();
    E().App().screenWidth = 2400;
    E().App().screenHeight = 1080;
    auto owned = std::make_unique<testing_support::QueuedBundles>();
    bundles_ = owned.get();
    BundleLoader::Install(std::move(owned));
    ResourceManager::Reset();
    StartFrame();
    ui_ = UIManager::GetInst();
  }
  void AddCutScreen(float clip) {
    bundles_->templates["Cut_Screen"] = std::make_shared<GameObjectTemplate>(
        "Cut_Screen",
        nlohmann::json{{"name", "Cut_Screen"},
                       {"components",
                        {{{"type", "SkinnedMeshRenderer"}, {"materials", {{{"name", "cut"}}}}},
                         {{"type", "Animation"}, {"clips", {{{"name", "Cut_Screen"}, {"length", clip}}}}}}}});
    bundles_->AddTemplate("Door_201");
  }
  // Runs frames of 0.01 s until `t` seconds have passed since now.
  void RunFor(float t) {
    for (int i = 0; i < static_cast<int>(t * 100 + 0.5f); ++i) Step(0.01);
  }

  testing_support::QueuedBundles* bundles_ = nullptr;
  UIManager* ui_ = nullptr;
};

// Guards the timing of the end step: the clip starts after the start delay (0.01 s for 0) and the action
// runs after start + clip + end.
TEST_F(ScreenTransitionTest, ActionAfterStartClipAndEnd) {
  struct Case {
    float start, end, clip, calledAt;
  } cases[] = {{0, 0, 0.6f, 0.61f}, {0.5f, 0.2f, 1.0f, 1.7f}};
  for (const Case& c : cases) {
    AddCutScreen(c.clip);
    UI_SwitchScreen_Update* sw = UI_SwitchScreen_Update::Instance();
    ASSERT_TRUE(sw);
    Step();
    bundles_->AnswerAll();
    ASSERT_TRUE(UI_SwitchScreen_Update::CutScreen());
    EXPECT_FLOAT_EQ(sw->MovieTimeLength(), c.clip);
    int calls = 0;
    sw->DoCaptureAndPlay(c.start, c.end, false, [&calls] { ++calls; });
    EXPECT_TRUE(UI_SwitchScreen_Update::CutScreen()->ActiveSelf());
    EXPECT_TRUE(UI_SwitchScreen_Update::ShowCamera()->Enabled());
    RunFor(c.calledAt - 0.015f);
    EXPECT_EQ(calls, 0) << c.calledAt;
    RunFor(0.02f);
    EXPECT_EQ(calls, 1) << c.calledAt;
    EXPECT_FALSE(UI_SwitchScreen_Update::CutScreen()->ActiveSelf());
    EXPECT_FALSE(UI_SwitchScreen_Update::ShowCamera()->Enabled());
    UI_SwitchScreen_Update::ReleaseAll();
    Step();
  }
}

// Guards the capture: 320 high with the screen's aspect (2400 × 1080 gives 711), the cameras drawn from the
// last added to the first, so the UI camera added first is drawn last and its fill is on top; cameras
// destroyed since are skipped.
TEST_F(ScreenTransitionTest, CaptureSizeAndCameraOrder) {
  AddCutScreen(0.6f);
  UI_SwitchScreen_Update* sw = UI_SwitchScreen_Update::Instance();
  Step();
  bundles_->AnswerAll();
  Camera* uiCam = ui_->UICamera();
  uiCam->clearFlags = CameraClearFlags::SolidColor;
  uiCam->backgroundColor = Color(1, 0, 0, 1);
  auto* scene = E().CreateObject("SceneCamera")->AddComponent<Camera>();
  scene->clearFlags = CameraClearFlags::SolidColor;
  scene->backgroundColor = Color(0, 0, 1, 1);
  auto* gone = E().CreateObject("Gone")->AddComponent<Camera>();
  sw->AddCamera(uiCam);
  sw->AddCamera(scene);
  sw->AddCamera(scene);
  sw->AddCamera(gone);
  E().DestroyImmediate(&gone->GetGameObject());
  sw->DoCaptureAndPlay(0, 0, false, {});
  RenderTexturePtr rt = UI_SwitchScreen_Update::Capture();
  ASSERT_TRUE(rt);
  EXPECT_EQ(rt->width, 711);
  EXPECT_EQ(rt->height, 320);
  EXPECT_EQ(rt->depth, 24);
  EXPECT_EQ(rt->renderedBy, (std::vector<int64_t>{scene->InstanceId(), uiCam->InstanceId()}));
  EXPECT_EQ(rt->pixels[0], 255);  // red: the UI camera's fill
  EXPECT_EQ(rt->pixels[2], 0);
  EXPECT_EQ(scene->targetTexture, nullptr);
  EXPECT_EQ(RenderTexture::active(), nullptr);
}

// Guards the release: ReleaseAll during a transition destroys everything and the action never runs.
TEST_F(ScreenTransitionTest, ReleaseAllDropsThePendingAction) {
  AddCutScreen(0.6f);
  UI_SwitchScreen_Update* sw = UI_SwitchScreen_Update::Instance();
  Step();
  bundles_->AnswerAll();
  int calls = 0;
  sw->DoCaptureAndPlay(0, 0, false, [&calls] { ++calls; });
  UI_SwitchScreen_Update::ReleaseAll();
  RunFor(1);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(E().Find("UI_SwitchScreen_Update"));
  EXPECT_EQ(bundles_->released, (std::vector<std::string>{"Door_201", "Cut_Screen"}));
}

// Guards the mend: with no cut screen arrived the action still runs at start + end.
TEST_F(ScreenTransitionTest, NoCutScreenStillCallsTheAction) {
  UI_SwitchScreen_Update* sw = UI_SwitchScreen_Update::Instance();
  Step();
  int calls = 0;
  sw->DoCaptureAndPlay(0.5f, 0.2f, false, [&calls] { ++calls; });
  RunFor(0.68f);
  EXPECT_EQ(calls, 0);
  RunFor(0.04f);
  EXPECT_EQ(calls, 1);
}

// Guards the mask wipe: the screen is taken at the end of the frame into the mask's material, the mask
// shows and the completion runs; a transparent picture afterwards leaves Step at 0.
TEST_F(ScreenTransitionTest, MaskWipeTakesTheScreen) {
  GameObject* holder = E().CreateObject("Mask");
  auto* wipe = holder->AddComponent<UI_MaskScreenSwitch_Update>();
  auto* image = E().CreateObject("m_ImageMask", holder)->AddComponent<Image>();
  image->SetMaterial(std::make_shared<Material>("mask"));
  wipe->m_ImageMask = image;
  wipe->TryPlay({});
  EXPECT_FALSE(image->GetGameObject().ActiveSelf());
  Step();
  EXPECT_TRUE(image->GetGameObject().ActiveSelf());
  ASSERT_TRUE(wipe->m_tex);
  EXPECT_EQ(wipe->m_tex->width, 2400);
  EXPECT_EQ(wipe->m_Material->GetTexture("_MainTex"), wipe->m_tex->name);
  wipe->SetStep(0.5f);
  EXPECT_FLOAT_EQ(wipe->Step(), 0.5f);
  wipe->MakeTextureTransparent();
  EXPECT_EQ(wipe->m_tex->pixels, (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(wipe->Step(), 0);
}

}  // namespace

namespace {

// Guards the capture to a sprite: the module watches through the UI camera and captures it and then the
// main camera, in that order (the last one's fill is what the picture shows); the rectangle is read from the
// bottom left; the sprite sits 100 in front of the UI camera, scaled by its view width per screen pixel.
TEST_F(ScreenTransitionTest, ScreenSwitchModuleCapturesToASprite) {
  Camera* uiCam = ui_->UICamera();
  ASSERT_TRUE(uiCam);
  uiCam->clearFlags = CameraClearFlags::SolidColor;
  uiCam->backgroundColor = Color(1, 0, 0, 1);
  GameObject* mainObject = E().CreateObject("Main");
  mainObject->SetTag("MainCamera");
  auto* mainCam = mainObject->AddComponent<Camera>();
  mainCam->clearFlags = CameraClearFlags::Depth;
  auto* module = E().CreateObject("ScreenSwitch")->AddComponent<ScreenSwitchModule>();
  Step();
  ScreenSwitchBase* base = module->Base();
  ASSERT_TRUE(base);
  EXPECT_EQ(base->WatchCamera(), uiCam);
  const float viewWidth = uiCam->ViewportToWorldPoint({1, 0, uiCam->nearClipPlane + 1}).x -
                          uiCam->ViewportToWorldPoint({0, 0, uiCam->nearClipPlane + 1}).x;
  EXPECT_FLOAT_EQ(base->SpriteScale(), viewWidth / 2400 * 10000);

  // The main camera only clears depth: the UI camera's red stays; then the main camera fills blue.
  for (auto [clear, red] : {std::pair{CameraClearFlags::Depth, 255}, std::pair{CameraClearFlags::SolidColor, 0}}) {
    mainCam->clearFlags = clear;
    mainCam->backgroundColor = Color(0, 0, 1, 1);
    TexturePtr shot = base->CaptureScreenshot(Rect{0, 0, 8, 4}, 8, 4);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 8);
    EXPECT_EQ(shot->pixels.size(), 8u * 4 * 4);
    EXPECT_EQ(shot->pixels[0], red);
    EXPECT_EQ(shot->pixels[3], 255);
  }
  EXPECT_EQ(uiCam->targetTexture, nullptr);
  EXPECT_EQ(mainCam->targetTexture, nullptr);
  EXPECT_EQ(RenderTexture::active(), nullptr);

  base->CreateSprite(Rect{0, 0, 16, 9}, 16, 9);
  ASSERT_EQ(base->Sprites().size(), 1u);
  SpriteRenderer* sprite = base->Sprites()[0].Get();
  ASSERT_TRUE(sprite && sprite->sprite);
  GameObject& shown = sprite->GetGameObject();
  EXPECT_EQ(shown.Name(), "Sprite_");
  EXPECT_EQ(shown.Parent(), &uiCam->GetGameObject());
  EXPECT_EQ(shown.Layer(), Layers::NameToLayer("UI"));
  EXPECT_EQ(shown.GetTransform().LocalPosition(), Vector3(0, 0, 100));
  EXPECT_EQ(shown.GetTransform().LocalScale(), Vector3(base->SpriteScale(), base->SpriteScale(), 1));
  EXPECT_EQ(sprite->sortingOrder, 100);
  EXPECT_EQ(sprite->sprite->rect, (Rect{0, 0, 16, 9}));
  EXPECT_EQ(sprite->sprite->pivot, Vector2(0.5f));
  EXPECT_EQ(sprite->sprite->texture->height, 9);
}

// Guards the read-back: a rectangle is read with its origin at the bottom left into the texture at a
// destination, parts outside either picture skipped; nothing without an active target.
TEST(TextureReadPixelsTest, ReadsTheRectangleFromTheBottomLeft) {
  auto target = std::make_shared<RenderTexture>(4, 2, 0);
  target->Create();
  // Rows top to bottom: the bottom row is the second one; mark its second pixel.
  target->pixels[(1 * 4 + 1) * 4] = 200;
  TexturePtr shot = Texture::Create(2, 2);
  EXPECT_FALSE(shot->ReadPixels(Rect{0, 0, 2, 2}, 0, 0));
  RenderTexture::SetActive(target);
  EXPECT_TRUE(shot->ReadPixels(Rect{1, 0, 4, 1}, 0, 1));
  RenderTexture::SetActive(nullptr);
  // Read into the texture's top row, its first pixel.
  EXPECT_EQ(shot->pixels[0], 200);
  EXPECT_EQ(shot->pixels[8], 0);
}

// Guards the template form of the mask wipe: its mask image is set in the template, so the wipe takes the
// screen into that image's material.
TEST_F(ScreenTransitionTest, DescribedMaskWipeTakesTheScreen) {
  RegisterCanvasComponentTypes();
  RegisterUIComponentTypes();
  GameObject* holder = engine::SceneFile::BuildObject(E(), nlohmann::json::parse(R"({"name": "Mask",
    "components": [{"type": "UI_MaskScreenSwitch_Update", "m_ImageMask": {"ref": "m_ImageMask"}}],
    "children": [{"name": "m_ImageMask", "components": [{"type": "Image"}]}]})"),
                                                      nullptr);
  ASSERT_NE(holder, nullptr);
  auto* wipe = holder->GetComponent<UI_MaskScreenSwitch_Update>();
  GameObject* image = holder->FindChild("m_ImageMask");
  EXPECT_EQ(&wipe->m_ImageMask->GetGameObject(), image);
  wipe->TryPlay({});
  EXPECT_FALSE(image->ActiveSelf());
  Step();
  EXPECT_TRUE(image->ActiveSelf());
  ASSERT_TRUE(wipe->m_tex);
  ASSERT_TRUE(wipe->m_Material);
  EXPECT_EQ(wipe->m_Material->GetTexture("_MainTex"), wipe->m_tex->name);
}

// Guards the script side of the mask wipe: the completion runs after the end of the frame, Step reads back.
TEST_F(ScreenTransitionTest, MaskWipeFromScripts) {
  GameObject* holder = E().CreateObject("Mask");
  auto* wipe = holder->AddComponent<UI_MaskScreenSwitch_Update>();
  auto* image = E().CreateObject("m_ImageMask", holder)->AddComponent<Image>();
  image->SetMaterial(std::make_shared<Material>("mask"));
  wipe->m_ImageMask = image;
  UIScript ui;
  ui.SetGlobal("wipe", wipe);
  ui.Run("wipe:TryPlay(function() done = 'yes'; wipe.Step = 0.25 end)");
  Step();
  ui.Run("result = done .. wipe.Step");
  EXPECT_EQ(ui.String("result"), "yes0.25");
}

// Guards the script side of the transition and of the mask's picture: the scripts register cameras found
// by component name and start the capture whose action they get back; the mask's material and texture
// read as handles and write across components.
TEST_F(ScreenTransitionTest, TransitionAndMaskPictureFromScripts) {
  AddCutScreen(0.2f);
  ASSERT_TRUE(UI_SwitchScreen_Update::Instance());
  Step();
  bundles_->AnswerAll();
  GameObject* holder = E().CreateObject("Mask");
  auto* wipe = holder->AddComponent<UI_MaskScreenSwitch_Update>();
  auto* other = E().CreateObject("Other")->AddComponent<UI_MaskScreenSwitch_Update>();
  wipe->m_Material = std::make_shared<Material>("mask", "UI/MaskWipe");
  wipe->MakeTextureTransparent();
  UIScript ui;
  ui.SetGlobal("uiCamera", &ui_->UICamera()->GetGameObject());
  ui.SetGlobal("wipe", wipe);
  ui.SetGlobal("other", other);
  ui.Run(R"(
    local sw = UI_SwitchScreen_Update.Instance
    sw:ClearCamera()
    sw:AddCamera(uiCamera:GetComponent("Camera"))
    sw:SetSwitchScreenParam(16, 100)
    sw:DoCaptureAndPlay(0, 0, false, function() done = true end)
    picture = wipe.m_Material.name .. " " .. wipe.m_Material.shader .. " " .. wipe.m_tex.width
    other.m_Material = wipe.m_Material
    other.m_tex = wipe.m_tex
    wipe.m_tex = nil
  )");
  EXPECT_EQ(ui.String("picture"), "mask UI/MaskWipe 1");
  EXPECT_EQ(other->m_Material, wipe->m_Material);
  EXPECT_TRUE(other->m_tex);
  EXPECT_FALSE(wipe->m_tex);
  ASSERT_TRUE(UI_SwitchScreen_Update::Capture());
  EXPECT_EQ(UI_SwitchScreen_Update::Capture()->height, 100);
  EXPECT_EQ(UI_SwitchScreen_Update::Capture()->renderedBy, (std::vector<int64_t>{ui_->UICamera()->InstanceId()}));
  RunFor(0.25f);
  lua_getglobal(ui.lua.L(), "done");
  EXPECT_TRUE(lua_toboolean(ui.lua.L(), -1));
  lua_pop(ui.lua.L(), 1);
  ui.Run("UI_SwitchScreen_Update.ReleaseAll()");
  EXPECT_FALSE(E().Find("UI_SwitchScreen_Update"));
}

}  // namespace

/*
 * Drives the resource-update screen through the update module and checks what a player would see:
 * shown elements, texts, pictures and opened addresses. SetUp writes the screen's prefab and a
 * folder of small pictures, then creates the module; a test calls Open() to get the live screen.
 * From there calls go either through the module, which forwards them to the screen, or straight to
 * the screen's own members. Time moves on only when a test steps frames. Download progress and the
 * opened addresses are static state, so they are reset between tests.
 */
#include "delivery/launch/UI_ResUpdate_Panel_Update.h"

#include "delivery/BundleLoadManager.h"
#include "delivery/DeliveryComponentTypes.h"
#include "delivery/update/ResourceUpdateModule.h"
#include "engine/canvas/CanvasRenderer.h"
#include "engine/device/Browser.h"
#include "frame/PanelManager.h"
#include "tests/delivery/DeliveryFixture.h"

#include <gtest/gtest.h>

namespace {

using delivery_test::DeliveryFixture;
using engine::Files;
using S = UIResUpdateStateEnum;

class UpdateScreenTest : public DeliveryFixture {
 protected:
  void SetUp() override {
    InstallMessageBox();
    RegisterDeliveryComponentTypes();
    // Builds the JSON of a childless node: a RectTransform first, then the component list passed
    // in.
    auto element = [](const char* name, const char* components) {
      return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "RectTransform"}, )" + components +
             "]}";
    };
    std::string jump0 =
        R"({"name": "Button_Jump_0", "components": [{"type": "Image"}, {"type": "Button"}], "children": [)" +
        element("Text_Jump_0", R"({"type": "Text"})") + "]}";
    std::string jump1 =
        R"({"name": "Button_Jump_1", "components": [{"type": "Image"}, {"type": "Button"}], "children": [)" +
        element("Text_Jump_1", R"({"type": "Text"})") + "]}";
    // The node names are the same as the screen's fields that the tests read, such as
    // Text_LoadingSpeed or m_ObjProcessBar, so a rename on one side needs the other to follow.
    Files::WriteText(
        dir_.File("res/UIPrefab/UI_ResUpdate_Panel.prefab"),
        R"({"name": "UI_ResUpdate_Panel", "components": [{"type": "UI_ResUpdate_Panel_Update"}], "children": [
      {"name": "Node_LoadingImg", "children": [
        {"name": "Button_LoadingImg", "components": [{"type": "Image"}, {"type": "Button"}], "children": [)" +
            element("Image_Loading", R"({"type": "Image"})") + R"(]}]},)" +
            element("Text_LoadingDescribe", R"({"type": "Text"})") + "," +
            R"({"name": "m_ObjProcessBar", "children": [)" + element("Slider_ProcessBar", R"({"type": "Slider"})") +
            "]}," + element("Text_LoadingFileName", R"({"type": "Text"})") + "," +
            element("Text_LoadingSpeed", R"({"type": "Text"})") + "," +
            R"({"name": "Button_ResetCache", "components": [{"type": "Image"}, {"type": "Button"}], "children": [)" +
            element("Text_ResetCache", R"({"type": "Text"})") + "]}," + jump0 + "," + jump1 + "]}");
    // Pictures listed by file name: load_0, load_1, load_2, load_3, load_x.
    engine::RgbaImage picture{2, 2, std::vector<uint8_t>(16, 200)};
    Files::CreateDirectories(dir_.File("res/LoadingImg"));
    // Written out of order on purpose, so the indices expected by the slideshow test must come
    // from the sorted listing and not from the order of creation. load_x has no number and must be
    // left out of the show.
    for (const char* name : {"load_3", "load_1", "load_0", "load_2", "load_x"})
      ASSERT_TRUE(engine::WritePng(picture, dir_.File(std::string("res/LoadingImg/") + name + ".png")));
    // JumpButtons compares the whole list of opened addresses, so entries left by an earlier test
    // would break it.
    engine::Browser::Reset();
    m_ = E().CreateObject("ResourceUpdateModule")->AddComponent<delivery_test::UpdateModuleAtRest>();
  }
  // StatesAndTexts leaves the static progress at 0.25, which would otherwise carry over into the
  // next test's bar.
  void TearDown() override {
    DeliveryFixture::TearDown();
    PanelManager::Clear();
    BundleLoadManager::LoadedProcess = 0;
  }
  // The reference is good while the screen is open; a frame after CloseUI the module's UICtrl() is
  // null.
  UI_ResUpdate_Panel_Update& Open() {
    m_->ShowUpdate();
    EXPECT_NE(m_->UICtrl(), nullptr);
    Step();  // the screen starts
    return *m_->UICtrl();
  }
  // Null counts as not shown.
  static bool Shown(const engine::Component* c) { return c && c->GetGameObject().ActiveSelf(); }
  static bool Shown(const engine::GameObject* o) { return o && o->ActiveSelf(); }
  // Invokes the click handlers directly, with no pointer input involved.
  static void Click(const engine::Ref<engine::GameObject>& button) {
    button->GetComponent<engine::Button>()->onClick.Invoke();
  }
  // The sprite's name is its file name without the extension; an empty result means no picture has
  // been set yet.
  std::string Picture(UI_ResUpdate_Panel_Update& s) {
    auto sprite = s.Image_Loading->sprite();
    return sprite ? sprite->name : "";
  }

  ResourceUpdateModule* m_ = nullptr;
};

// Guards the picture order: n <= 0 is the first picture, n = 1 leads, the rest follow in listed order, and a
// name without an integer is skipped.
TEST_F(UpdateScreenTest, LoadingImageOrder) {
  // By listed index load_3 is 0, load_1 is 1, load_0 is 2 and load_2 is 3. So the first picture is
  // 2, load_1 leads the order, and 0 and 3 follow as listed.
  auto show = UI_ResUpdate_Panel_Update::OrderLoadingImages({"load_3", "load_1", "load_0", "load_2", "load_x"});
  EXPECT_EQ(show.first, 2);
  EXPECT_EQ(show.order, (std::vector<int>{1, 0, 3}));
  // Both a_0 and b_-1 qualify as first picture and the later one, index 1, is kept. c_1 and d_1
  // both claim the lead, and the later one ends up in front: 4, then 3.
  show = UI_ResUpdate_Panel_Update::OrderLoadingImages({"a_0", "b_-1", "plain", "c_1", "d_1"});
  EXPECT_EQ(show.first, 1) << "a later first picture wins";
  EXPECT_EQ(show.order, (std::vector<int>{4, 3}));
}

// Guards the elements each state shows and where each text goes.
TEST_F(UpdateScreenTest, StatesAndTexts) {
  UI_ResUpdate_Panel_Update& s = Open();
  EXPECT_EQ(s.Text_ResetCache->text(), "Clear Cache");
  EXPECT_FALSE(Shown(s.Node_LoadingImg.Get()));
  struct Case {
    S state;
    bool describe, bar, fileName, speed;
    std::string describeText, fileNameText, speedText;  // after SetText("one", "two", "btn")
  };
  // Text routing is separate from visibility: ResTryUpdate fills the file name although it is
  // hidden, ResUpdating sends the second text to the speed field, and ForceUpdate writes none of
  // the three.
  const Case cases[] = {
      {S::ConnectServer, true, true, false, false, "one", "", ""},
      {S::FirstRunUnzip, true, true, true, false, "one", "two", ""},
      {S::VerifyFiles, true, true, true, false, "one", "two", ""},
      {S::ResTryUpdate, true, true, false, false, "one", "two", ""},
      {S::ResUpdating, true, true, false, true, "one", "", "two"},
      {S::LoadResource, true, false, false, false, "one", "two", ""},
      {S::ForceUpdate, false, false, false, false, "", "", ""},
      {S::CloseServer, false, false, false, false, "one", "two", ""},
      {S::None, false, false, false, false, "one", "two", ""},
  };
  for (const Case& c : cases) {
    // Without this reset the ForceUpdate row would still see the texts written by the LoadResource
    // row before it.
    for (auto* t : {s.Text_LoadingDescribe.Get(), s.Text_LoadingFileName.Get(), s.Text_LoadingSpeed.Get()})
      t->SetText("");
    // The state goes first because it decides which fields the texts land in.
    m_->ChangeUIState(c.state);
    m_->SetUIText("one", "two", "btn");
    EXPECT_EQ(s.State(), c.state);
    EXPECT_EQ(Shown(s.Text_LoadingDescribe.Get()), c.describe) << static_cast<int>(c.state);
    EXPECT_EQ(Shown(s.m_ObjProcessBar.Get()), c.bar) << static_cast<int>(c.state);
    EXPECT_EQ(Shown(s.Text_LoadingFileName.Get()), c.fileName) << static_cast<int>(c.state);
    EXPECT_EQ(Shown(s.Text_LoadingSpeed.Get()), c.speed) << static_cast<int>(c.state);
    EXPECT_EQ(s.Text_LoadingDescribe->text(), c.describeText) << static_cast<int>(c.state);
    EXPECT_EQ(s.Text_LoadingFileName->text(), c.fileNameText) << static_cast<int>(c.state);
    EXPECT_EQ(s.Text_LoadingSpeed->text(), c.speedText) << static_cast<int>(c.state);
  }
  // While downloading, the bar follows the download's progress every frame.
  m_->ChangeUIState(S::ResUpdating);
  BundleLoadManager::LoadedProcess = 0.25f;
  Step();
  EXPECT_FLOAT_EQ(s.Slider_ProcessBar->value(), 0.25f);
  s.SetProcessBarShow(false, true);
  EXPECT_FALSE(Shown(s.m_ObjProcessBar.Get()));
}

// Guards the slideshow: stopped at creation, strictly more than the interval between pictures, paused by the
// launch's boxes, the picture button steps it; the order wraps.
TEST_F(UpdateScreenTest, Slideshow) {
  UI_ResUpdate_Panel_Update& s = Open();
  // Sorted listing gives load_0 to load_3 the indices 0 to 3; load_0 is held apart as the first
  // picture and is not part of the order.
  EXPECT_EQ(s.Sprite_Loading_Index, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(s.m_FirstLoadingSpriteIndex, 0);
  Steps(200);
  EXPECT_EQ(Picture(s), "") << "stopped at creation";
  // The last argument is the interval in seconds: two steps of 1.0 reach exactly 2 and change
  // nothing, and the next 0.5 makes 2.5 and brings the first picture of the order.
  m_->SetLoadingImageState(1, "", "", 2);
  m_->StartPlayLoadingImage(false);
  Step(1.0);
  Step(1.0);
  EXPECT_EQ(Picture(s), "") << "exactly the interval is not yet more than it";
  Step(0.5);
  EXPECT_EQ(Picture(s), "load_1");
  Click(s.Button_LoadingImg);
  EXPECT_EQ(Picture(s), "load_2");
  m_->PausePlayLoadingImage();
  // While paused, neither the click nor five seconds, well over the interval, may change the
  // picture.
  Click(s.Button_LoadingImg);
  Step(5);
  EXPECT_EQ(Picture(s), "load_2") << "paused";
  m_->StartPlayLoadingImage(true);
  Step();
  EXPECT_EQ(Picture(s), "load_3") << "an immediate start may change at the next frame";
  // After load_3 comes load_1, not load_0, since the wrap stays within the order.
  Click(s.Button_LoadingImg);
  EXPECT_EQ(Picture(s), "load_1") << "the order wraps";
  s.ShowFirstLoadingImage();
  EXPECT_EQ(Picture(s), "load_0");
}

// Guards the jump buttons: kind 0 never shows them, a shown pair opens its own URL, an empty URL or one of
// another scheme than http or https nothing.
TEST_F(UpdateScreenTest, JumpButtons) {
  UI_ResUpdate_Panel_Update& s = Open();
  ASSERT_EQ(s.Button_Jump.size(), 2u);
  EXPECT_FALSE(Shown(s.Button_Jump[0].Get()));
  m_->SetShowJumpButton(true);
  EXPECT_FALSE(Shown(s.Button_Jump[0].Get())) << "kind 0 from the debug configuration";
  // Kind 2 lets the buttons show. The second address is passed empty, yet after LoadOtherUI the
  // second button opens a downloads page.
  m_->SetLoadingImageState(2, "https://one.example/", "", 2);
  m_->SetShowJumpButton(true);
  EXPECT_TRUE(Shown(s.Button_Jump[1].Get()));
  s.LoadOtherUI();
  EXPECT_EQ(s.Text_Jump[1]->text(), "Other\nDownloads");
  Click(s.Button_Jump[0]);
  Click(s.Button_Jump[1]);
  EXPECT_EQ(engine::Browser::Opened(),
            (std::vector<std::string>{"https://one.example/", "https://trivvets.example/downloads"}));
  // Emptied directly on the screen to reach the no-address case; the count of two opened pages
  // must not grow.
  s.m_JumpButtonUrl[0].clear();
  Click(s.Button_Jump[0]);
  EXPECT_EQ(engine::Browser::Opened().size(), 2u);
  // The addresses come from debug.json: only web addresses open.
  m_->SetLoadingImageState(2, "file:///sdcard/x", "intent://x#Intent;end", 2);
  Click(s.Button_Jump[0]);
  Click(s.Button_Jump[1]);
  EXPECT_EQ(engine::Browser::Opened().size(), 2u);
  EXPECT_TRUE(log_.Contains("not opened: an address of scheme \"file\""));
}

// Guards the clear-cache button: it asks first; Cancel resumes the slideshow and keeps the cache, OK clears it
// (and takes the package's client configuration again, which the package here has).
TEST_F(UpdateScreenTest, ClearCacheAsksFirst) {
  Write("config/client/client.json", R"({"id":[1],"version":["1.2.3.0"],"urls":["http://package/"]})");
  Pack();
  UI_ResUpdate_Panel_Update& s = Open();
  std::string cached = ResourceUpdateModule::DPath_Url_WithPlatformNameWithBackSlant() + "ui_a";
  // A marker file in the cache folder: its presence tells whether the clearing ran.
  Files::WriteText(cached, "a");
  m_->StartPlayLoadingImage(false);
  Click(s.Button_ResetCache);
  EXPECT_EQ(BoxText(), "Clear local cache or not?");
  EXPECT_FALSE(s.IsPlayingLoadingImage());
  // Cancel is pressed through the box's own handler, and the slideshow, which was playing before
  // the box, must run again.
  UI_MessageBox_Manager::GetInst()->ShownBox()->ButtonFunc(
      UI_MessageBox_Manager::GetInst()->ShownBox()->btn_cancel.Get());
  EXPECT_TRUE(s.IsPlayingLoadingImage());
  EXPECT_TRUE(Files::Exists(cached));
  Click(s.Button_ResetCache);
  PressOk();
  EXPECT_FALSE(Files::Exists(cached));
  // No further box may follow the clearing, such as one reporting a failure.
  EXPECT_EQ(BoxText(), "");
}

// Guards the forwarding: without an open screen the calls change nothing and do not crash.
TEST_F(UpdateScreenTest, NoScreenNoEffect) {
  // First case: no screen has been opened yet, so the module has nothing to forward to.
  m_->ChangeUIState(S::ResUpdating);
  m_->SetUIText("a", "b", "c");
  m_->StartPlayLoadingImage(true);
  m_->SetShowJumpButton(true);
  EXPECT_EQ(m_->UICtrl(), nullptr);
  UI_ResUpdate_Panel_Update& s = Open();
  s.CloseUI();
  Step();
  EXPECT_EQ(m_->UICtrl(), nullptr);
  // Second case: a screen existed and was closed, so the module must have let go of it and not
  // call into a destroyed object.
  m_->ChangeUIState(S::ResUpdating);
}

}  // namespace

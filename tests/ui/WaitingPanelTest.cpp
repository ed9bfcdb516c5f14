#include "tests/ui/OverlayFixture.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Selectable.h"
#include "ui/UI_MessageBox_Manager.h"
#include "ui/UI_Waiting_Panel_Manager.h"

#include <map>

namespace {

using engine::GameObject;
constexpr int kNormal = static_cast<int>(FloatType::NORMALWAITTING);
constexpr int kReconnect = static_cast<int>(FloatType::NETCONNECTING);

class WaitingPanelTest : public testing_support::OverlayFixture {
 protected:
  void SetUp() override {
    OverlayFixture::SetUp();
    overlay_ = UI_Waiting_Panel_Manager::GetInstance();
    bundles_->AnswerAll();
    ASSERT_TRUE(overlay_->IsLoadComplete());
    Events();
  }
  void TearDown() override {
    if (UI_Waiting_Panel_Manager::IsExist()) overlay_->ClosedUI();
    if (UI_MessageBox_Manager::IsExist()) UI_MessageBox_Manager::GetInst()->ClearAll();
    OverlayFixture::TearDown();
  }
  bool Active(const char* path) const {
    GameObject* panel = overlay_->Panel();
    GameObject* o = path[0] ? panel->FindChild(path) : panel;
    return o && o->ActiveInHierarchy();
  }
  bool Blocking() const { return Active("Button_Recover"); }
  bool Visible() const { return Active("Image_BG"); }
  bool TextShown() const { return Active("Image_BG/Image/Text"); }
  // Runs frames for `seconds` of game time.
  void Wait(double seconds) { Steps(static_cast<int>(seconds * 100 + 0.5), 0.01); }

  UI_Waiting_Panel_Manager* overlay_ = nullptr;
};

// Guards the delay boundary: input is blocked at once, a wait shorter than the delay never shows the
// background (the hide event is still raised once), a longer one shows it without text after 0.5 s.
TEST_F(WaitingPanelTest, BackgroundOnlyAfterTheDelay) {
  overlay_->ShowUI(kNormal);
  EXPECT_TRUE(Blocking());
  EXPECT_FALSE(Visible());
  Wait(0.3);
  EXPECT_FALSE(Visible());
  overlay_->HideUI(kNormal);
  Wait(1);
  EXPECT_FALSE(Blocking());
  EXPECT_FALSE(Visible());
  EXPECT_EQ(overlay_->NormalCount(), 0);
  EXPECT_EQ(Events(), "OnWaittingPanelVisible=false");

  overlay_->ShowUI(kNormal);
  Wait(0.45);
  EXPECT_FALSE(Visible());
  Wait(0.1);
  EXPECT_TRUE(Visible());
  EXPECT_FALSE(TextShown());
  EXPECT_EQ(Events(), "OnWaittingPanelVisible=true");
  EXPECT_EQ(overlay_->_netConnectingState, NetConnectingState::SHOW);
  Wait(1.5);
  overlay_->HideUI(kNormal);
  EXPECT_FALSE(Visible());
  EXPECT_EQ(Events(), "OnWaittingPanelVisible=false");
  EXPECT_EQ(overlay_->_netConnectingState, NetConnectingState::HIDE);
}

// Guards counting across both kinds: the overlay stays until the last wait of either kind ends; a reconnect
// shows the text, and when it ends during a normal wait the overlay goes on without text.
TEST_F(WaitingPanelTest, CountsOverlappingWaitsOfBothKinds) {
  overlay_->ShowUI(kNormal);
  overlay_->ShowUI(kNormal);
  overlay_->HideUI(kNormal);
  Wait(0.6);
  EXPECT_TRUE(Visible());
  overlay_->ShowUI(kReconnect);
  Wait(0.6);
  EXPECT_TRUE(TextShown());
  overlay_->HideUI(kReconnect);
  EXPECT_TRUE(Blocking());
  EXPECT_EQ(overlay_->ReconnectCount(), 0);
  Wait(0.6);
  EXPECT_TRUE(Visible());
  EXPECT_FALSE(TextShown());
  overlay_->HideUI(kNormal);
  EXPECT_FALSE(Blocking());
  EXPECT_FALSE(Visible());
}

// Guards the negative normal count: a normal wait ending while a reconnect is counted leaves -1, so the next
// normal wait counts back to 0 and shows nothing of its own.
TEST_F(WaitingPanelTest, NormalWaitEndingDuringReconnectGoesNegative) {
  overlay_->ShowUI(kReconnect);
  overlay_->HideUI(kNormal);
  EXPECT_EQ(overlay_->NormalCount(), -1);
  overlay_->HideUI(kReconnect);
  EXPECT_FALSE(Blocking());
  Events();
  overlay_->ShowUI(kNormal);
  EXPECT_EQ(overlay_->NormalCount(), 0);
  Wait(1);
  EXPECT_TRUE(Blocking());
  EXPECT_FALSE(Visible());
  EXPECT_EQ(Events(), "");
  overlay_->CheckAndHideFloatUI();  // nothing above 0: nothing to end
  EXPECT_TRUE(Blocking());
}

// Guards the silent modes: input stays blocked and nothing shows; leaving silent mode during a reconnect
// shows the overlay with its text after the delay; force-silent switched off with nothing counted shows
// nothing.
TEST_F(WaitingPanelTest, SilentModes) {
  overlay_->SetSilentMode(true);
  overlay_->ShowUI(kReconnect);
  Wait(1);
  EXPECT_TRUE(Blocking());
  EXPECT_FALSE(Visible());
  EXPECT_EQ(Events(), "");
  overlay_->SetSilentMode(false);
  Wait(0.6);
  EXPECT_TRUE(Visible());
  EXPECT_TRUE(TextShown());
  overlay_->SetForceSilentMode(true);
  EXPECT_FALSE(Visible());
  overlay_->CheckAndHideFloatUI();
  Events();
  overlay_->SetForceSilentMode(false);
  Wait(1);
  EXPECT_FALSE(Blocking());
  EXPECT_EQ(Events(), "");
}

// Guards requests before the panel arrives: a show is not counted, and nothing breaks once it arrives.
TEST_F(WaitingPanelTest, RequestsBeforeThePanelAreNotCounted) {
  overlay_->ClosedUI();
  overlay_ = UI_Waiting_Panel_Manager::GetInstance();
  overlay_->ShowUI(kNormal);
  EXPECT_EQ(overlay_->NormalCount(), 0);
  bundles_->AnswerAll();
  EXPECT_FALSE(Blocking());
  overlay_->ShowUI(kNormal);
  EXPECT_EQ(overlay_->NormalCount(), 1);
}

// Guards the failure box over the wait overlay: the overlay's input cover never sits above the shown box,
// also when the overlay's panel arrived after the box, so the box's buttons take the taps.
TEST_F(WaitingPanelTest, MessageBoxStaysAboveTheInputCover) {
  overlay_->ClosedUI();
  Step();
  UI_MessageBox_Manager::GetInst()->ShowMessageBox_OK("", "Download failed", nullptr, "", "", true, true, true);
  GameObject* box = UI_MessageBox_Manager::ShownBoxObject();
  ASSERT_TRUE(box);
  overlay_ = UI_Waiting_Panel_Manager::GetInstance();
  bundles_->AnswerAll();
  overlay_->ShowUI(kNormal);
  EXPECT_GT(box->SiblingIndex(), overlay_->Panel()->SiblingIndex());
  Wait(1);
  EXPECT_TRUE(Visible());
  EXPECT_GT(box->SiblingIndex(), overlay_->Panel()->SiblingIndex());
}

// Taps on a real screen: the panel root stretched over an overlay canvas with a raycaster, an event system,
// and panels opened the way scripts open them (a canvas of their own that overrides the sorting), each with
// a full-screen button that counts its clicks.
class WaitingCoverTest : public WaitingPanelTest {
 protected:
  void SetUp() override {
    WaitingPanelTest::SetUp();
    E().App().screenWidth = 1334;
    E().App().screenHeight = 750;
    GameObject* canvas = E().CreateObject("UICanvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::GraphicRaycaster>();
    GameObject* gui = E().Find("GUIRoot");
    gui->SetParent(canvas, false);
    auto* rect = gui->GetComponent<engine::RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    GameObject* es = E().CreateObject("EventSystem");
    events_ = es->AddComponent<engine::EventSystem>();
    input_ = es->AddComponent<engine::PointerInputModule>();
    Step();
  }
  void TearDown() override {
    engine::SortingLayer::SetLayers({});
    WaitingPanelTest::TearDown();
  }
  // Opens panel `name` sorted at `order` in `layer`.
  GameObject* OpenPanel(const std::string& name, int order, const std::string& layer = "Default") {
    bundles_->templates[name] = Template(R"({"name": "Panel", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]}], "children": [{"name": "Button",
      "components": [{"type": "Image"}, {"type": "Button"},
                     {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]}]}]})");
    GameObject* opened = nullptr;
    PanelManager::CreatePanel(name, [&opened](GameObject* panel) { opened = panel; });
    bundles_->AnswerAll();
    auto* canvas = opened->GetComponent<engine::Canvas>();
    canvas->sortingOrder = order;
    canvas->sortingLayerName = layer;
    opened->FindChild("Button")->GetComponent<engine::Button>()->onClick.AddListener([this, name] { ++clicks_[name]; });
    return opened;
  }
  // The object in front at the screen's centre: its name, or "box" for a part of the shown message box.
  std::string Front() {
    engine::PointerEventData data;
    data.position = {667, 375};
    std::vector<engine::RaycastResult> hits;
    events_->RaycastAll(data, hits);
    if (hits.empty()) return "";
    GameObject* box = UI_MessageBox_Manager::ShownBoxObject();
    return box && hits[0].gameObject->IsChildOf(*box) ? "box" : hits[0].gameObject->Name();
  }
  void Tap() {
    input_->PointerDown(0, {667, 375});
    Step();
    input_->PointerUp(0, {667, 375});
    Step();
  }

  engine::EventSystem* events_ = nullptr;
  engine::PointerInputModule* input_ = nullptr;
  std::map<std::string, int> clicks_;
};

// Guards the input cover over every panel: panels opened before or during a wait, sorted high or in a later
// sorting layer, never take a tap while the cover is up (it was made first under the panel root and the
// panels' own canvases sorted above it); a message box shown during the wait stays above the cover; once the
// wait ends, the panel takes the tap.
TEST_F(WaitingCoverTest, CoverTakesEveryTapOverAnyPanel) {
  engine::SortingLayer::SetLayers({"Default", "Top"});
  OpenPanel("UI_Before_Panel", 0);
  overlay_->ShowUI(kNormal);
  OpenPanel("UI_During_Panel", 0);
  OpenPanel("UI_High_Panel", 30000);
  OpenPanel("UI_Top_Panel", 10, "Top");
  EXPECT_EQ(Front(), "Button_Recover");
  Tap();
  Wait(1);  // the background shows too
  EXPECT_EQ(Front(), "Button_Recover");
  Tap();
  EXPECT_TRUE(clicks_.empty());

  UI_MessageBox_Manager::GetInst()->ShowMessageBox_OK("", "Retry?", nullptr, "", "", true, true, true);
  EXPECT_EQ(Front(), "box");
  overlay_->ShowUI(kReconnect);  // a new wait keeps the box above the cover
  EXPECT_EQ(Front(), "box");
  UI_MessageBox_Manager::GetInst()->ClearAll();
  Step();
  EXPECT_EQ(Front(), "Button_Recover");

  overlay_->CheckAndHideFloatUI();
  EXPECT_EQ(Front(), "Button");
  Tap();
  EXPECT_EQ(clicks_["UI_Top_Panel"], 1);
}

}  // namespace

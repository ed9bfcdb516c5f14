#include "engine/canvas/Image.h"
#include "engine/canvas/Shadow.h"
#include "engine/canvas/Text.h"
#include "scene/BubbleInfo.h"
#include "services/ConfigSource.h"
#include "services/LanguageService.h"
#include "tests/scene/DollFixture.h"

#include <string>

namespace {

using engine::GameObject;
using engine::Vector3;
using Kind = BubbleInfo::BubbbleTypeEnum;

// Bubbles under the main camera at the origin looking along +z (60 degrees, 1280 x 720), with the five
// content templates loaded on request and two text tables.
class BubbleInfoTest : public testing_support::DollFixture {
 protected:
  void SetUp() override {
    DollFixture::SetUp();
    ConfigSource::SetLoaders(nullptr, ConfigSource::FromMemory({
                                          {"string/StringConfig_Interface", R"({"id":[5],"string":["five"]})"},
                                          {"string/StringConfig_Hint", R"({"id":[7],"string":["seven"]})"},
                                      }));
    AddBubbleTemplates();
    MakeMainCamera();
  }
  void TearDown() override {
    LanguageService::Clear();
    ConfigSource::SetLoaders(nullptr, nullptr);
    DollFixture::TearDown();
  }
  BubbleInfo* Make(Kind kind, Vector3 at, const char* name = "Place") {
    GameObject* o = E().CreateObject(name);
    o->GetTransform().SetPosition(at);
    auto* b = o->AddComponent<BubbleInfo>();
    b->EBubbleType = kind;
    return b;
  }
  // Lets the bubble ask for its template, answers the loads and runs the frames that make and place it.
  void Settle() {
    Step();
    bundles_->AnswerAll();
    Steps(2);
  }
  bool Shown(BubbleInfo* b) { return b->UIRootObj() && b->UIRootObj()->ActiveInHierarchy(); }
};

// The view test: off by default; with length 30 and bound 0.1 a bubble hides behind the camera, beyond 30
// units or with both side points off screen, and shows with one side point on it.
TEST_F(BubbleInfoTest, ViewTest) {
  struct Row {
    Vector3 at;
    float length;
    bool visible;
  };
  // At depth 10 the view's half width is 10 x tan 30 x 16/9 = 10.26.
  const Row rows[] = {{{0, 0, -10}, 0, true},  {{0, 0, 10}, 30, true},     {{0, 0, -10}, 30, false},
                      {{0, 0, 40}, 30, false}, {{10.3f, 0, 10}, 30, true}, {{10.5f, 0, 10}, 30, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.at.x + row.at.z * 100 + row.length);
    BubbleInfo* b = Make(Kind::BUBBLE_INFO, row.at);
    b->CheckCameraCanViewLength = row.length;
    Step();
    b->CheckMainCameraCanView();
    EXPECT_EQ(b->CameraCanView, row.visible);
  }
}

// A facing, auto-sized bubble 10 units in front of the camera plane is scaled 0.5; it is placed at its
// anchor plus its offset and shown under the shared canvas.
TEST_F(BubbleInfoTest, AutoSizeAndPlacement) {
  BubbleInfo* b = Make(Kind::BUBBLE_WORD, {3, 0, 10});  // the word kind turns auto size on
  b->RotateSameCamera = true;
  b->UIOffset = {0, 2, 0};
  Settle();
  ASSERT_TRUE(Shown(b));
  EXPECT_EQ(b->UIRootObj()->Name(), "Place_BubbleWord");
  EXPECT_EQ(b->UIRootObj()->Parent(), BubbleInfo::UICanvas_3D_Obj());
  EXPECT_EQ(BubbleInfo::UICanvas_3D_Obj()->Name(), "3DGUIRoot");
  EXPECT_EQ(b->UIRootObj()->GetTransform().LocalScale(), Vector3(0.5f));
  Vector3 p = b->UIRootObj()->GetTransform().Position();
  EXPECT_NEAR(p.x, 3, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
}

// An empty title hides the title and the background; a later title shows the title but not the background.
TEST_F(BubbleInfoTest, EmptyTitles) {
  BubbleInfo* b = Make(Kind::BUBBLE_INFO, {0, 0, 10});
  Settle();
  b->SetText("", "note");
  GameObject* ui = b->UIRootObj();
  ASSERT_NE(ui, nullptr);
  GameObject* bg = ui->FindChild("Node_Bubble/Image_BubbleBG");
  GameObject* title = ui->FindChild("Node_Bubble/Image_BubbleBG/Text_Title");
  EXPECT_FALSE(title->ActiveSelf());
  EXPECT_FALSE(bg->ActiveSelf());
  b->SetText("Inn", "note");
  EXPECT_TRUE(title->ActiveSelf());
  EXPECT_FALSE(bg->ActiveSelf());
  EXPECT_EQ(title->GetComponent<engine::Text>()->text(), "Inn");
}

// Text ids win over texts: after SetTextID(5, 0), SetText("A", "B") shows text 5 and "B".
TEST_F(BubbleInfoTest, TextIdsWinOverTexts) {
  BubbleInfo* b = Make(Kind::BUBBLE_INFO, {0, 0, 10});
  Settle();
  b->SetTextID(5, 0);
  b->SetText("A", "B");
  GameObject* ui = b->UIRootObj();
  EXPECT_EQ(ui->FindChild("Node_Bubble/Image_BubbleBG/Text_Title")->GetComponent<engine::Text>()->text(), "five");
  EXPECT_EQ(ui->FindChild("Node_Bubble/Image_BubbleBG/Text_Message")->GetComponent<engine::Text>()->text(), "B");
}

// Gray on a title board swaps its two groups, moves the title and the message (of the message's own text kind)
// to the gray slots and turns the title's outline and shadow off.
TEST_F(BubbleInfoTest, GrayTitleBoard) {
  BubbleInfo* b = Make(Kind::BUBBLE_TARNOKTITLE, {0, 0, 10});
  b->m_MessageIDType = TextType::HINT;
  b->m_MessageID = 7;
  Settle();
  GameObject* ui = b->UIRootObj();
  ASSERT_NE(ui, nullptr);
  EXPECT_FALSE(ui->FindChild("Node_Bubble/Node_BubbleBGGray")->ActiveSelf());
  b->SetTitleGray(true);
  EXPECT_FALSE(ui->FindChild("Node_Bubble/Node_BubbleBG")->ActiveSelf());
  EXPECT_TRUE(ui->FindChild("Node_Bubble/Node_BubbleBGGray")->ActiveSelf());
  EXPECT_EQ(ui->FindChild("Node_Bubble/Node_BubbleBGGray/Text_Title")->GetComponent<engine::Text>()->text(), "Title");
  auto* grayMessage = ui->FindChild("Node_Bubble/Node_BubbleBGGray/Image_BubbleBGGray/Text_Unlock_Level");
  EXPECT_EQ(grayMessage->GetComponent<engine::Text>()->text(), "seven");
  GameObject* title = ui->FindChild("Node_Bubble/Node_BubbleBG/Text_Title");
  EXPECT_FALSE(title->GetComponent<engine::Outline>()->Enabled());
  for (auto* s : title->GetComponents<engine::Shadow>()) EXPECT_FALSE(s->Enabled());
  EXPECT_TRUE(b->RotateSameCamera);  // forced for the kind
}

// Kind Num never makes a UI object; a custom bubble released while its template loads never applies the answer
// and gives the template back once.
TEST_F(BubbleInfoTest, NumAndCustomRelease) {
  BubbleInfo* none = Make(Kind::Num, {0, 0, 10});
  Settle();
  Steps(3);
  EXPECT_EQ(none->UIRootObj(), nullptr);
  EXPECT_FALSE(none->IsLoadOk());

  bundles_->AddTemplate("UI_Sign");
  BubbleInfo* custom = Make(Kind::BUBBLE_INFO, {0, 0, 10});
  int calls = 0;
  custom->Create3DUIByCustomPrefab("Sign_1", "UI_Sign", false, [&](GameObject*) { ++calls; });
  custom->Release3DUI(false);
  bundles_->AnswerAll();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(custom->UIRootObj(), nullptr);
  EXPECT_EQ(ResourceManager::PreloadDict().count("UI_Sign"), 0u);
}

// The canvas switch: false before the canvas exists does not hide it later; false on a canvas keeps it hidden
// until true.
TEST_F(BubbleInfoTest, CanvasSwitch) {
  BubbleInfo::SetUICanvas3DObjShow(false);
  EXPECT_FALSE(BubbleInfo::CanvasExists());
  BubbleInfo* b = Make(Kind::BUBBLE_INFO, {0, 0, 10});
  Settle();
  EXPECT_TRUE(BubbleInfo::UICanvas_3D_Obj()->ActiveSelf());
  BubbleInfo::SetUICanvas3DObjShow(false);
  b->Set3DUIShowState(false);
  Step();
  b->Set3DUIShowState(true);
  Steps(2);
  EXPECT_FALSE(BubbleInfo::UICanvas_3D_Obj()->ActiveSelf());
  BubbleInfo::SetUICanvas3DObjShow(true);
  EXPECT_TRUE(Shown(b));
}

// Releasing every bubble at a scene change tells the scripts when a canvas exists, and empties the cache.
TEST_F(BubbleInfoTest, ReleaseAllSubNode) {
  StartScripts();
  BubbleInfo::PreLoadPrefab();
  bundles_->AnswerAll();
  BubbleInfo::ReleaseAllSubNode();
  EXPECT_EQ(ScriptEvents(), "");
  EXPECT_EQ(ResourceManager::PreloadDict().count("UI_BubbleWord_Item"), 0u);
  BubbleInfo* b = Make(Kind::BUBBLE_WORD, {0, 0, 10});
  Settle();
  ASSERT_NE(b->UIRootObj(), nullptr);
  engine::Ref<GameObject> ui = b->UIRootObj();
  BubbleInfo::ReleaseAllSubNode();
  EXPECT_EQ(ScriptEvents(), "OnReleaseAll3DUINode");
  EXPECT_FALSE(ui);
  EXPECT_EQ(BubbleInfo::RegisteredCount(), 0u);
}

}  // namespace

#include "tests/ui/OverlayFixture.h"

#include "engine/canvas/Text.h"
#include "engine/core/SceneFile.h"
#include "engine/script/Bind.h"
#include "ui/UI_FadeInOut_Manager.h"
#include "ui/UI_MessageInfo_Update.h"
#include "ui/UITools.h"

namespace {

using engine::GameObject;

class FadeAndToastTest : public testing_support::OverlayFixture {
 protected:
  void TearDown() override {
    if (UI_FadeInOut_Manager::IsExist()) UI_FadeInOut_Manager::GetInst()->CloseUI();
    OverlayFixture::TearDown();
  }
  // A script function that records `name` in the script events.
  engine::LuaFunction Recorder(const std::string& name) {
    lua_->DoString("__f = function() events[#events + 1] = '" + name + "' end");
    lua_State* L = lua_->lua->L();
    lua_getglobal(L, "__f");
    engine::LuaFunction f(engine::LuaRef(L, -1));
    lua_pop(L, 1);
    return f;
  }
  std::function<void()> Action(const std::string& name) {
    return [this, name] { lua_->DoString("events[#events + 1] = '" + name + "'"); };
  }
  float BlackAlpha() {
    GameObject* black = E().Find("GUIRoot/UI_FadeInOut_Panel/m_Image_Black", true);
    return black ? black->GetComponent<engine::Image>()->color().a : -1.f;
  }
  void Wait(double seconds) { Steps(static_cast<int>(seconds * 100 + 0.5), 0.01); }
};

// Guards a fade asked for before its panel: it runs when the panel arrives, goes black over its time, and
// calls the script function and then the action once that time is up.
TEST_F(FadeAndToastTest, FadeInBeforeThePanelRunsOnArrival) {
  UI_FadeInOut_Manager::GetInst()->FadeIn(1, Recorder("f"), Action("a"));
  Wait(2);
  EXPECT_EQ(Events(), "");
  bundles_->AnswerAll();
  Wait(0.5);
  EXPECT_NEAR(BlackAlpha(), 0.5f, 0.02f);
  EXPECT_EQ(Events(), "");
  Wait(0.55);
  EXPECT_FLOAT_EQ(BlackAlpha(), 1.f);
  EXPECT_EQ(Events(), "f | a");
}

// Guards the mend of the shared callback slot: a fade-in and a fade-out both asked before the panel arrives
// run one after the other, and each one's callbacks run.
TEST_F(FadeAndToastTest, FadeInAndOutBeforeThePanelBothRunInOrder) {
  UI_FadeInOut_Manager* fade = UI_FadeInOut_Manager::GetInst();
  fade->FadeIn(0.5, Recorder("in-f"), Action("in-a"));
  fade->FadeOut(0.5, Recorder("out-f"), Action("out-a"));
  bundles_->AnswerAll();
  Wait(0.45);
  EXPECT_NEAR(BlackAlpha(), 0.9f, 0.03f);
  EXPECT_EQ(Events(), "");
  Wait(0.1);  // black at 0.5 s, and the fade-out has begun
  EXPECT_NEAR(BlackAlpha(), 0.9f, 0.03f);
  EXPECT_EQ(Events(), "in-f | in-a");
  Wait(0.5);
  EXPECT_FLOAT_EQ(BlackAlpha(), 0.f);
  EXPECT_EQ(Events(), "out-f | out-a");
  EXPECT_EQ(fade->PendingRequests(), 0u);
}

// Guards closing during a fade: the panel goes and the callbacks never run; the next request makes a new
// manager that loads the panel again.
TEST_F(FadeAndToastTest, CloseDuringAFadeCallsNothing) {
  UI_FadeInOut_Manager::GetInst()->FadeOut(0.5, Recorder("f"), Action("a"));
  bundles_->AnswerAll();
  Wait(0.2);
  UI_FadeInOut_Manager::GetInst()->CloseUI();
  EXPECT_FALSE(UI_FadeInOut_Manager::IsExist());
  Wait(1);
  EXPECT_EQ(Events(), "");
  EXPECT_EQ(E().Find("UI_FadeInOut_Panel", true), nullptr);
  UI_FadeInOut_Manager::GetInst();
  EXPECT_EQ(bundles_->pending.size(), 1u);
}

// A toast built from its template, with a 1 s animation clip.
class ToastTest : public FadeAndToastTest {
 protected:
  UI_MessageInfo_Update* MakeToast(CompleteEventTypeEnum complete) {
    auto description = nlohmann::json::parse(R"({
      "name": "Toast", "components": [{"type": "Animation", "clips": [{"name": "show", "length": 1}]}, {"type": "UI_MessageInfo_Update"}],
      "children": [{"name": "m_Image_BG", "components": [{"type": "Image"}]},
                   {"name": "m_Text", "components": [{"type": "Text"}]},
                   {"name": "m_ImageIcon", "components": [{"type": "Image"}]}]})");
    GameObject* o = engine::SceneFile::BuildObject(E(), description, nullptr);
    auto* toast = o->GetComponent<UI_MessageInfo_Update>();
    toast->m_CompleteType = complete;
    toast->SetCompleteFunc(Recorder("done"));
    return toast;
  }
};

// Guards the toast's end: with Hide it is inactive after its animation and the completion function ran once;
// a new text shows and plays it again; with Destory it goes away.
TEST_F(ToastTest, EndsAfterItsAnimation) {
  UI_MessageInfo_Update* toast = MakeToast(CompleteEventTypeEnum::Hide);
  toast->SetMessageInfoText("Item received");
  EXPECT_EQ(toast->m_Text->text(), "Item received");
  Wait(0.5);
  EXPECT_TRUE(toast->GetGameObject().ActiveSelf());
  Wait(0.6);
  EXPECT_FALSE(toast->GetGameObject().ActiveSelf());
  Wait(0.5);
  EXPECT_EQ(Events(), "done");
  toast->SetMessageInfoText("Again");
  EXPECT_TRUE(toast->GetGameObject().ActiveSelf());
  Wait(1.1);
  EXPECT_EQ(Events(), "done");

  engine::Ref<UI_MessageInfo_Update> gone(MakeToast(CompleteEventTypeEnum::Destory));
  gone->SetMessageInfoText("Bye");
  Wait(1.1);
  EXPECT_FALSE(gone);
}

// Guards the icons: id 0 hides the item icon, a positive id shows it and asks for image (kind, id).
TEST_F(ToastTest, IconsShowAndLoadByKindAndId) {
  UI_MessageInfo_Update* toast = MakeToast(CompleteEventTypeEnum::None);
  toast->SetMessageInfoText("x");
  EXPECT_FALSE(toast->m_ImageIcon->GetGameObject().ActiveSelf());
  toast->SetMessageInfoIcon(1, 25);
  EXPECT_TRUE(toast->m_ImageIcon->GetGameObject().ActiveSelf());
  EXPECT_EQ(UITools::PendingImageRequests(), 1u);
  toast->SetMessageInfoIcon(1, 0);
  EXPECT_FALSE(toast->m_ImageIcon->GetGameObject().ActiveSelf());
}

}  // namespace

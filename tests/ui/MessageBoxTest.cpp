#include "tests/ui/OverlayFixture.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasDump.h"
#include "engine/canvas/Selectable.h"
#include "engine/canvas/Text.h"
#include "ui/UI_MessageBox_Manager.h"

namespace {

using engine::GameObject;

class MessageBoxTest : public testing_support::OverlayFixture {
 protected:
  void TearDown() override {
    if (UI_MessageBox_Manager::IsExist()) UI_MessageBox_Manager::GetInst()->ClearAll();
    OverlayFixture::TearDown();
  }
  static UI_MessageBox_Manager& Boxes() { return *UI_MessageBox_Manager::GetInst(); }
  // A unique pushed box whose OK and cancel actions record their names in `clicks`.
  void Show(const std::string& text, bool showCancel = true, const std::string& okLabel = "") {
    Boxes().ShowMessageBox_OKCancel(
        "title", text, [this, text] { clicks.push_back(text + " ok"); },
        [this, text] { clicks.push_back(text + " cancel"); }, nullptr, nullptr, showCancel, okLabel, "", true, true,
        true);
  }
  static GameObject* Part(const char* name) {
    GameObject* box = UI_MessageBox_Manager::ShownBoxObject();
    return box ? box->FindChild(name) : nullptr;
  }
  static std::string TextOf(const char* path) {
    GameObject* o = Part(path);
    return o ? o->GetComponent<engine::Text>()->text() : "<none>";
  }
  static bool Shown(const char* path) { return Part(path) && Part(path)->ActiveSelf(); }
  static void Click(const char* path) { Part(path)->GetComponent<engine::Button>()->onClick.Invoke(); }
  std::vector<std::string> clicks;
};

// Guards the box stack: a new box pushes the shown one, which comes back with its own texts and actions when
// the new one closes; the last close ends the manager.
TEST_F(MessageBoxTest, PushedBoxComesBackWithItsOwnContent) {
  Show("A", true, "Retry");
  Show("B", false);
  EXPECT_EQ(TextOf("text_content"), "B");
  EXPECT_FALSE(Shown("btn_cancel"));
  EXPECT_EQ(UI_MessageBox_Manager::PushedCount(), 1u);
  Boxes().CloseUI();
  EXPECT_EQ(TextOf("text_content"), "A");
  EXPECT_EQ(TextOf("btn_ok/text_btn_ok"), "Retry");
  EXPECT_TRUE(Shown("btn_cancel"));
  Click("btn_ok");
  Click("btn_cancel");
  EXPECT_EQ(clicks, (std::vector<std::string>{"A ok", "A cancel"}));
  Boxes().CloseUI();
  EXPECT_FALSE(UI_MessageBox_Manager::IsExist());
  Step();
  EXPECT_EQ(E().Find("UI_MessageBox_Local", true), nullptr);
}

// Guards the dedup list: a unique message shown or pushed is not queued twice, and may show again once it
// has closed; ClearAll forgets the stack too.
TEST_F(MessageBoxTest, DuplicatesRefusedUntilClosed) {
  Show("A");
  Show("A");
  EXPECT_EQ(UI_MessageBox_Manager::PushedCount(), 0u);
  Show("B");
  Show("A");  // still waiting on the stack
  EXPECT_EQ(TextOf("text_content"), "B");
  EXPECT_EQ(UI_MessageBox_Manager::PushedCount(), 1u);
  Boxes().CloseUI();
  Boxes().CloseUI();
  EXPECT_FALSE(UI_MessageBox_Manager::IsExist());
  Show("A");
  EXPECT_EQ(TextOf("text_content"), "A");
  Show("B");
  Boxes().ClearAll();
  EXPECT_EQ(UI_MessageBox_Manager::ShownBoxObject(), nullptr);
  Boxes().CloseUI();
  EXPECT_EQ(UI_MessageBox_Manager::ShownBoxObject(), nullptr);
}

// Guards the labels and buttons of the three forms: empty labels read the launcher texts, the OK form hides
// cancel, the tips form reacts only on its background, on every tap, until it is closed; the close button and
// the title line stay hidden.
TEST_F(MessageBoxTest, FormsAndLabels) {
  Boxes().ShowMessageBox_OK(
      "", "Saved", [this] { clicks.push_back("ok"); }, "", "", false, true, true);
  EXPECT_EQ(TextOf("btn_ok/text_btn_ok"), "CONFIRM");
  EXPECT_EQ(TextOf("btn_cancel/text_btn_cancel"), "CANCEL");
  EXPECT_TRUE(Shown("btn_ok"));
  EXPECT_FALSE(Shown("btn_cancel"));
  EXPECT_FALSE(Shown("btn_ok/image_btn_icon_obj"));
  EXPECT_FALSE(Shown("btn_close"));
  EXPECT_FALSE(Shown("text_title_obj"));
  EXPECT_FALSE(Shown("btn_bg"));
  Boxes().ClearAll();
  Boxes().ShowMessageBox_Tips("Tap anywhere", [this] { clicks.push_back("bg"); });
  EXPECT_FALSE(Shown("btn_ok"));
  EXPECT_FALSE(Shown("btn_cancel"));
  EXPECT_TRUE(Shown("btn_bg"));
  Click("btn_bg");
  Click("btn_bg");
  EXPECT_EQ(clicks, (std::vector<std::string>{"bg", "bg"}));
  EXPECT_EQ(TextOf("text_content"), "Tap anywhere");
}

// Guards a refused duplicate tips request: it changes nothing, so the box that is up keeps its buttons (a
// modal with no button left would be one nobody can close) and a tips box stays a tips box.
TEST_F(MessageBoxTest, RefusedTipsDuplicateChangesNothing) {
  struct Case {
    const char* name;
    bool boxAboveTips;  // another box was shown after the tips box, which waits on the stack
    bool ok, cancel, bg;
    const char* content;
  };
  const Case cases[] = {
      {"a box above the waiting tips", true, true, true, false, "A"},
      {"the tips box itself", false, false, false, true, "Tap anywhere"},
  };
  for (const Case& c : cases) {
    Boxes().ShowMessageBox_Tips("Tap anywhere", nullptr);
    if (c.boxAboveTips) Show("A");
    Boxes().ShowMessageBox_Tips("Tap anywhere", nullptr);
    EXPECT_EQ(TextOf("text_content"), c.content) << c.name;
    EXPECT_EQ(Shown("btn_ok"), c.ok) << c.name;
    EXPECT_EQ(Shown("btn_cancel"), c.cancel) << c.name;
    EXPECT_EQ(Shown("btn_bg"), c.bg) << c.name;
    EXPECT_EQ(UI_MessageBox_Manager::PushedCount(), c.boxAboveTips ? 1u : 0u) << c.name;
    Boxes().ClearAll();
  }
}

// Guards an action that shows the next box from inside the click: the clicked box is pushed and comes back.
TEST_F(MessageBoxTest, OkActionShowingAnotherBoxPushesTheClickedOne) {
  Boxes().ShowMessageBox_OKCancel(
      "", "First", [this] { Show("Second"); }, nullptr, nullptr, nullptr, true, "", "", true, true, true);
  Click("btn_ok");
  EXPECT_EQ(TextOf("text_content"), "Second");
  Step();
  Boxes().CloseUI();
  EXPECT_EQ(TextOf("text_content"), "First");
}

// Guards a missing template: nothing is shown, nothing crashes, and a later show with the template works.
TEST_F(MessageBoxTest, MissingTemplateShowsNothing) {
  engine::Resources::UnloadAll();
  engine::Resources::SetRoot(package_.File("nowhere"));
  Show("A");
  EXPECT_EQ(UI_MessageBox_Manager::ShownBoxObject(), nullptr);
  engine::Resources::SetRoot(package_.Path());
  Show("B");
  EXPECT_EQ(TextOf("text_content"), "B");
}

// Guards the UI dump of a run: a shown box is listed with its parts, and a closed one is gone.
TEST_F(MessageBoxTest, ShownBoxIsInTheUIDump) {
  E().Find("GUIRoot")->AddComponent<engine::Canvas>();
  Show("A");
  Step();
  const std::string dump = engine::DumpCanvases(E());
  EXPECT_NE(dump.find("UI_MessageBox_Local"), std::string::npos) << dump;
  EXPECT_NE(dump.find("btn_ok"), std::string::npos) << dump;
  Boxes().CloseUI();
  Step();
  EXPECT_EQ(engine::DumpCanvases(E()).find("UI_MessageBox_Local"), std::string::npos);
}

}  // namespace

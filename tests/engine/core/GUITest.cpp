#include "engine/core/Engine.h"
#include "engine/core/GUI.h"
#include "engine/core/Routine.h"
#include "tests/support/EngineFixture.h"

#include <string>
#include <vector>

namespace {

using namespace engine;

std::vector<std::string> g_calls;

// Notes its hooks and draws one label of its text in its GUI pass.
class Drawer : public Component {
 public:
  std::string text = "x";
  Rect at{1, 2, 3, 4};
  int size = 0;

 protected:
  void Update() override { g_calls.push_back("Update " + Name()); }
  void LateUpdate() override { g_calls.push_back("LateUpdate " + Name()); }
  void OnGUI() override {
    g_calls.push_back("OnGUI " + Name());
    GUIStyle style;
    style.fontSize = size;
    GUI::Label(at, text, style);
  }
};

class GUITest : public testing_support::EngineFixture {
 protected:
  GUITest() { g_calls.clear(); }
  Drawer* Add(const char* name, const char* text) {
    auto* d = E().CreateObject(name)->AddComponent<Drawer>();
    d->text = text;
    return d;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const GUILabel& l : engine_->GUILabels()) out.push_back(l.owner + ":" + l.text);
    return out;
  }
};

// Guards the GUI pass: once a frame after every late hook and before the end of the frame, in creation
// order; each pass's labels replace the last one's; inactive and disabled components draw nothing; a label
// keeps its rectangle and style, an unset size reading as the default.
TEST_F(GUITest, OnePassAFrameAfterTheLatePassReplacesTheLabels) {
  Drawer* a = Add("A", "first");
  Drawer* b = Add("B", "second");
  b->at = {10, 10, 300, 50};
  b->size = 30;
  auto endOfFrame = [](Component* host) -> Routine {
    for (;;) {
      co_await EndOfFrame();
      g_calls.push_back("end of frame " + host->Name());
    }
  };
  a->StartRoutine(endOfFrame(a));
  Step();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Update A", "Update B", "LateUpdate A", "LateUpdate B", "OnGUI A",
                                               "OnGUI B", "end of frame A"}));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"A:first", "B:second"}));
  ASSERT_EQ(E().GUILabels().size(), 2u);
  EXPECT_EQ(E().GUILabels()[1].position, (Rect{10, 10, 300, 50}));
  EXPECT_EQ(E().GUILabels()[1].style.FontSize(), 30);
  EXPECT_EQ(E().GUILabels()[0].style.FontSize(), GUIStyle::kDefaultFontSize);

  a->text = "changed";
  b->SetEnabled(false);
  Step();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"A:changed"}));
  a->GetGameObject().SetActive(false);
  Step();
  EXPECT_TRUE(Texts().empty());
  b->SetEnabled(true);
  Step();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"B:second"}));
}

// Guards a label asked for outside a GUI pass: nothing is drawn, and an error line says so.
TEST_F(GUITest, LabelOutsideThePassDrawsNothing) {
  Add("A", "in the pass");
  Step();
  GUI::Label({0, 0, 10, 10}, "stray");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"A:in the pass"}));
  EXPECT_EQ(log_.Count(LogLevel::Error, "GUI.Label outside a GUI pass: \"stray\""), 1);
}

}  // namespace

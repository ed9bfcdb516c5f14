#include "frame/AppView.h"
#include "frame/Controller.h"
#include "frame/Message.h"
#include "frame/MyComponentCtrl.h"
#include "frame/NotiConst.h"
#include "frame/TimerManager.h"
#include "tests/support/FrameFixture.h"

#include <gmock/gmock.h>

namespace {

using testing_support::FrameFixture;

class StartUpTest : public FrameFixture {};

// The managers must be created and registered in the fixed order; later ones find earlier ones.
TEST_F(StartUpTest, RegistersTheFrameManagersInOrder) {
  StartFrame();
  std::vector<std::string> registered;
  for (const auto& line : log_.Texts(engine::LogLevel::Log)) {
    const std::string prefix = "[StartUpCommand] manager registered: ";
    if (line.rfind(prefix, 0) == 0) registered.push_back(line.substr(prefix.size()));
  }
  EXPECT_EQ(registered, (std::vector<std::string>{"LuaManager", "PanelManager", "TimeManager", "ResourceManager",
                                                  "ThreadManager", "GameManager", "UserInput", "DownloadManager"}));
  // The names of later subsystems have no manager without their wiring.
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "[StartUpCommand] no manager for LoginManager"), 1);
  // The game manager was created while being added, so its creation line comes before its registration.
  EXPECT_LT(log_.Find("GameManager was created"), log_.Find("manager registered: GameManager"));
}

TEST_F(StartUpTest, StartUpRunsOnceOnly) {
  StartFrame();
  AppFacade& facade = AppFacade::Instance();
  EXPECT_FALSE(facade.HasCommand(NotiConst::START_UP));
  log_.Clear();
  facade.StartUp();
  EXPECT_FALSE(log_.Contains("manager registered"));
}

TEST_F(StartUpTest, RegistryLookups) {
  StartFrame();
  AppFacade& facade = AppFacade::Instance();
  for (const char* never : {ManagerName::Network, ManagerName::ObjectPool, ManagerName::SceneLoad})
    EXPECT_EQ(facade.GetManager<engine::Component>(never), nullptr) << never;
  // A second AddManager under a taken name returns the registered component and adds nothing.
  auto* timers = facade.GetManager<TimerManager>(ManagerName::Timer);
  size_t count = facade.AppGameManager()->Components().size();
  EXPECT_EQ(facade.AddManager<TimerManager>(ManagerName::Timer), timers);
  EXPECT_EQ(facade.AppGameManager()->Components().size(), count);
  facade.RemoveManager(ManagerName::Timer);
  Step();
  EXPECT_EQ(facade.GetManager<TimerManager>(ManagerName::Timer), nullptr);
  EXPECT_EQ(facade.AppGameManager()->GetComponent<TimerManager>(), nullptr);
}

// A manager component already placed in the scene is adopted: moved under the root, not created twice.
TEST_F(StartUpTest, AdoptsAManagerPlacedInTheScene) {
  engine::GameObject* placed = E().CreateObject("PlacedTimers");
  auto* timers = placed->AddComponent<TimerManager>();
  StartFrame();
  EXPECT_EQ(AppFacade::Instance().GetManager<TimerManager>(ManagerName::Timer), timers);
  EXPECT_EQ(placed->Parent(), AppFacade::Instance().AppGameManager());
  EXPECT_EQ(E().FindObjectsOfType<TimerManager>().size(), 1u);
}

TEST_F(StartUpTest, AppViewKeepsTheLastUpdateText) {
  E().CreateObject("GlobalGenerator");
  StartFrame();
  auto* view = E().Find("GlobalGenerator")->GetComponent<AppView>();
  ASSERT_NE(view, nullptr);
  AppFacade::Instance().SendMessageCommand(NotiConst::UPDATE_PROGRESS, std::string("42%"));
  EXPECT_EQ(view->Text(), "42%");
  AppFacade::Instance().SendMessageCommand(NotiConst::DISPATCH_MESSAGE, std::string("ignored"));
  EXPECT_EQ(view->Text(), "42%");
  // A destroyed view hears nothing more (and is not called through a dangling pointer).
  E().DestroyImmediate(&view->GetGameObject());
  AppFacade::Instance().SendMessageCommand(NotiConst::UPDATE_PROGRESS, std::string("50%"));
}

// Guards the view's GUI: every pass draws the five hint lines down the left edge and the last update text
// at (10, 120), 960 x 50, the text as it was last sent.
TEST_F(StartUpTest, AppViewDrawsItsHintsAndTextOnEveryGUIPass) {
  E().CreateObject("GlobalGenerator");
  StartFrame();
  AppFacade::Instance().SendMessageCommand(NotiConst::UPDATE_DOWNLOAD, std::string("files.txt"));
  Step();
  const std::vector<engine::GUILabel>& labels = E().GUILabels();
  ASSERT_EQ(labels.size(), 6u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(labels[i].position, (engine::Rect{0, 20.f * static_cast<float>(i), 960, 20})) << i;
    EXPECT_FALSE(labels[i].text.empty());
    EXPECT_EQ(labels[i].owner, "GlobalGenerator");
  }
  EXPECT_EQ(labels[5].position, (engine::Rect{10, 120, 960, 50}));
  EXPECT_EQ(labels[5].text, "files.txt");
  AppFacade::Instance().SendMessageCommand(NotiConst::UPDATE_PROGRESS, std::string("12.50 kb/s"));
  Step();
  ASSERT_EQ(E().GUILabels().size(), 6u);
  EXPECT_EQ(E().GUILabels()[5].text, "12.50 kb/s");
}

struct CountingView : IView {
  int heard = 0;
  void OnMessage(IMessage&) override { ++heard; }
};

// A view registered twice for a name hears each message once; a command name never reaches views.
TEST(ControllerTest, ViewsAndCommands) {
  IController& c = Controller::Instance();
  CountingView view;
  c.RegisterViewCommand(&view, {"Ping", "Ping"});
  c.RegisterViewCommand(&view, {"Ping"});
  Message ping("Ping");
  c.ExecuteCommand(ping);
  EXPECT_EQ(view.heard, 1);

  static int executed = 0;
  struct Cmd : ICommand {
    void Execute(IMessage&) override { ++executed; }
  };
  c.RegisterCommand("Ping", CommandTypeOf<Cmd>());
  c.ExecuteCommand(ping);
  EXPECT_EQ(executed, 1);
  EXPECT_EQ(view.heard, 1);
  c.RemoveCommand("Ping");
  c.RemoveCommand("Ping");  // absent: nothing
  c.RemoveViewCommand(&view, {"Ping"});
  c.ExecuteCommand(ping);
  EXPECT_EQ(view.heard, 1);

  struct NotACommand {};
  c.RegisterCommand("Odd", CommandTypeOf<NotACommand>());
  Message odd("Odd");
  c.ExecuteCommand(odd);  // made and dropped
  static_cast<Controller&>(c).ForgetView(&view);
}

// Commands and views may run from several threads at once (the worker thread sends progress messages).
TEST(ControllerTest, ConcurrentUse) {
  IController& c = Controller::Instance();
  std::atomic<int> heard{0};
  struct AtomicView : IView {
    std::atomic<int>* n;
    void OnMessage(IMessage&) override { ++*n; }
  } view;
  view.n = &heard;
  c.RegisterViewCommand(&view, {"Progress"});
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&c, t] {
      for (int i = 0; i < 200; ++i) {
        Message m("Progress");
        c.ExecuteCommand(m);
        c.RegisterCommand("Tmp" + std::to_string(t), CommandTypeOf<ControllerCommand>());
        c.RemoveCommand("Tmp" + std::to_string(t));
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(heard.load(), 800);
  static_cast<Controller&>(c).ForgetView(&view);
}

TEST(MessageTest, ToStringShowsNullForMissingParts) {
  EXPECT_EQ(Message("x").ToString(), "Notification Name: x\nBody:null\nType:null");
  EXPECT_EQ(Message("x", std::string("b"), "t").ToString(), "Notification Name: x\nBody:b\nType:t");
}

class MyComponentCtrlTest : public testing_support::EngineFixture {};

TEST_F(MyComponentCtrlTest, AttachFindsOrMakesTheHolder) {
  struct Single : engine::Component {};
  engine::GameObject* main = E().CreateObject("Main");
  auto* a = MyComponentCtrl::Attach<Single>("_Holder", true, main, true, false);
  EXPECT_EQ(a->GetGameObject().Parent(), main);
  EXPECT_EQ(MyComponentCtrl::Attach<Single>("_Holder"), a);  // found by name, component reused
  EXPECT_EQ(MyComponentCtrl::GetHolder("_Holder"), &a->GetGameObject());

  // Without a new object the main object itself is the holder; destroying the name destroys it.
  auto* b = MyComponentCtrl::Attach<Single>("_OnMain", false, main);
  EXPECT_EQ(&b->GetGameObject(), main);
  MyComponentCtrl::DestoryObj("_OnMain");
  EXPECT_EQ(E().Find("Main"), nullptr);
  EXPECT_EQ(MyComponentCtrl::GetHolder("_OnMain"), nullptr);

  auto* kept = MyComponentCtrl::Attach<Single>("_Kept", true, nullptr, true, true);
  EXPECT_EQ(kept->GetGameObject().GetScene(), &E().KeptScene());
  MyComponentCtrl::DestoryAllObj();
  EXPECT_EQ(E().Find("_Kept"), nullptr);
}

}  // namespace

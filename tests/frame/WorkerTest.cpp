#include "engine/storage/Files.h"
#include "engine/web/WebClient.h"
#include "frame/Controller.h"
#include "frame/DownloadManager.h"
#include "frame/DownloadServices.h"
#include "frame/Message.h"
#include "frame/NotiConst.h"
#include "frame/ThreadManager.h"
#include "frame/TimerManager.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/TempDir.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Hears facade messages on whichever thread sends them, recording name, text and whether it was the main
// thread.
class RecordingView : public IView {
 public:
  void OnMessage(IMessage& message) override {
    std::lock_guard lock(mutex);
    heard.push_back(message.Name() + "=" + Message::BodyText(message.Body()));
  }
  std::vector<std::string> Heard() {
    std::lock_guard lock(mutex);
    return heard;
  }
  std::mutex mutex;
  std::vector<std::string> heard;
};

class WorkerTest : public testing_support::FrameFixture {
 protected:
  void SetUp() override {
    StartFrame();
    threads_ = AppFacade::Instance().GetManager<ThreadManager>(ManagerName::Thread);
    ASSERT_NE(threads_, nullptr);
    Step();  // the worker starts with the component
    Controller::Instance().RegisterViewCommand(&view_, {NotiConst::UPDATE_DOWNLOAD, NotiConst::UPDATE_PROGRESS});
  }
  void TearDown() override { static_cast<Controller&>(Controller::Instance()).ForgetView(&view_); }

  // Runs frames (real time passes too, for the worker) until `done` holds or two seconds went by.
  template <class F>
  bool StepUntil(F done) {
    for (auto until = std::chrono::steady_clock::now() + 2s; std::chrono::steady_clock::now() < until;) {
      Step();
      if (done()) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }
  // The callback of AddEvent: records what it heard and on which thread.
  ThreadManager::Callback Record() {
    return [this](const NotiData& data) {
      onMain_.push_back(std::this_thread::get_id() == mainThread_);
      calls_.push_back(data.evName + "=" + Message::BodyText(data.evParam));
    };
  }

  ThreadManager* threads_ = nullptr;
  RecordingView view_;
  std::thread::id mainThread_ = std::this_thread::get_id();
  std::vector<std::string> calls_;
  std::vector<bool> onMain_;
};

// Guards the worker's event handling: an extract event is answered by "UpdateDownload", heard by the views
// and by the callback, and the callback runs on the main thread although the worker sent it; an event of
// an unknown key is consumed without effect. The worker queues the callback before it sends the message, so the
// main thread may run the callback first: the test waits for both.
TEST_F(WorkerTest, WorkerEventsCompleteOnTheMainThread) {
  threads_->AddEvent({"Unknown", {}}, Record());
  threads_->AddEvent({NotiConst::UPDATE_EXTRACT, {"a", "b"}}, Record());
  ASSERT_TRUE(StepUntil([&] { return !calls_.empty() && !view_.Heard().empty(); }));
  EXPECT_EQ(calls_, (std::vector<std::string>{"UpdateDownload=null"}));
  EXPECT_EQ(onMain_, (std::vector<bool>{true}));
  EXPECT_EQ(view_.Heard(), (std::vector<std::string>{"UpdateDownload=null"}));
  EXPECT_EQ(threads_->PendingEvents(), 0u);
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "Thread evParams: >>2"), 1);
}

// Guards the worker's file download: progress as "x.xx kb/s", then "UpdateDownload" with the local file;
// a failed download sends "UpdateDownload" without a file instead of nothing.
TEST_F(WorkerTest, DownloadReportsProgressAndItsEnd) {
  engine::WebClient web(E());
  testing_support::TempDir dir;
  engine::Files::WriteText(dir.File("src.txt"), std::string(4096, 'x'));
  const std::string target = dir.File("out/copy.txt");
  threads_->AddEvent({NotiConst::UPDATE_DOWNLOAD, {"file://" + dir.File("src.txt"), target}}, Record());
  ASSERT_TRUE(StepUntil([&] { return !calls_.empty() && calls_.back().rfind("UpdateDownload", 0) == 0; }));
  EXPECT_EQ(calls_.back(), "UpdateDownload=" + target);
  EXPECT_EQ(calls_.front().rfind("UpdateProgress=", 0), 0u);
  EXPECT_NE(calls_.front().find(" kb/s"), std::string::npos);
  EXPECT_EQ(engine::Files::ReadText(target).value_or("").size(), 4096u);
  calls_.clear();
  threads_->AddEvent({NotiConst::UPDATE_DOWNLOAD, {"file://" + dir.File("missing.txt"), dir.File("none.txt")}},
                     Record());
  ASSERT_TRUE(StepUntil([&] { return !calls_.empty() && calls_.back().rfind("UpdateDownload", 0) == 0; }));
  EXPECT_EQ(calls_.back(), "UpdateDownload=null");
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "[ThreadManager] download of"), 1);
  EXPECT_FALSE(threads_->Downloading());
}

// Guards the speed figure: kilobytes per second with two decimals, and no division by zero.
TEST_F(WorkerTest, SpeedText) {
  EXPECT_EQ(ThreadManager::SpeedText(2048, 2), "1.00 kb/s");
  EXPECT_EQ(ThreadManager::SpeedText(1536, 1), "1.50 kb/s");
  EXPECT_EQ(ThreadManager::SpeedText(1024, 0), "0.00 kb/s");
  EXPECT_EQ(ThreadManager::SpeedText(0, 0), "0.00 kb/s");
}

// A view whose delivery blocks until the test lets it go.
class BlockingView : public IView {
 public:
  void OnMessage(IMessage&) override {
    std::unique_lock lock(mutex);
    entered = true;
    changed.notify_all();
    changed.wait(lock, [&] { return released; });
  }
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false, released = false;
};

// Guards the forgotten view: ForgetView waits while another thread still delivers to the view, so the view
// is never called after it returns; a view forgetting itself inside its own delivery does not wait.
TEST(ControllerTest, ForgetViewWaitsForDeliveriesInFlight) {
  auto& controller = static_cast<Controller&>(Controller::Instance());
  BlockingView view;
  controller.RegisterViewCommand(&view, {"Slow"});
  std::thread sender([&] {
    Message message("Slow");
    controller.ExecuteCommand(message);
  });
  {
    std::unique_lock lock(view.mutex);
    view.changed.wait(lock, [&] { return view.entered; });
  }
  std::atomic<bool> forgotten{false};
  std::thread forgetter([&] {
    controller.ForgetView(&view);
    forgotten = true;
  });
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(forgotten);
  {
    std::lock_guard lock(view.mutex);
    view.released = true;
  }
  view.changed.notify_all();
  forgetter.join();
  sender.join();
  EXPECT_TRUE(forgotten);

  struct SelfForgetting : IView {
    Controller* c;
    int heard = 0;
    void OnMessage(IMessage&) override {
      ++heard;
      c->ForgetView(this);
    }
  } self;
  self.c = &controller;
  controller.RegisterViewCommand(&self, {"Once"});
  Message once("Once");
  controller.ExecuteCommand(once);
  controller.ExecuteCommand(once);
  EXPECT_EQ(self.heard, 1);
}

// Fetches that fail until `failures` is used up, then answer "text of <url>"; the overlay and the box record
// what they were asked.
class ScriptedDownloads : public DownloadServices {
 public:
  int failures = 0;
  std::vector<std::string> log;
  std::function<void()> retry, cancel;

  engine::Routine Fetch(std::string url, std::string file, std::vector<uint8_t>& bytes, std::string& error) override {
    log.push_back("fetch " + url + file);
    co_await engine::NextFrame();
    if (failures > 0) {
      --failures;
      error = "HTTP/1.1 503 Service Unavailable";
      co_return;
    }
    std::string text = "text of " + url + file;
    bytes.assign(text.begin(), text.end());
  }
  void ShowWaiting() override { log.push_back("show"); }
  void HideWaiting() override { log.push_back("hide"); }
  void ShowRetryBox(int hint, std::function<void()> r, std::function<void()> c) override {
    log.push_back("box " + std::to_string(hint));
    retry = std::move(r);
    cancel = std::move(c);
  }
};

class FrameManagersTest : public testing_support::FrameFixture {
 protected:
  void SetUp() override {
    DownloadServices::Install(&services_);
    StartFrame();
    downloads_ = AppFacade::Instance().GetManager<DownloadManager>(ManagerName::DownloadManager);
    ASSERT_NE(downloads_, nullptr);
  }
  void TearDown() override { DownloadServices::Install(nullptr); }

  ScriptedDownloads services_;
  DownloadManager* downloads_ = nullptr;
  std::vector<std::string> texts_;
};

// Guards the ids and callbacks: two downloads get ids 1 and 2 and each callback hears only its own text.
TEST_F(FrameManagersTest, EachCallbackGetsItsOwnText) {
  int first = downloads_->HttpDownload(
      "http://a/", "1.txt", [&](const std::string& t) { texts_.push_back("1:" + t); }, 5);
  int second = downloads_->HttpDownload(
      "http://a/", "2.txt", [&](const std::string& t) { texts_.push_back("2:" + t); }, 5);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  Steps(2);
  EXPECT_EQ(texts_, (std::vector<std::string>{"1:text of http://a/1.txt", "2:text of http://a/2.txt"}));
  EXPECT_FALSE(downloads_->HasCallBack(1));
  downloads_->DoCallBack(1, "again");  // forgotten: nothing
  EXPECT_EQ(texts_.size(), 2u);
}

// Guards the failure box: a failed download asks retry or cancel; retry downloads again (the overlay stays)
// and calls back once on success; cancel hides the overlay and never calls back.
TEST_F(FrameManagersTest, FailureRetriesOnOkAndEndsOnCancel) {
  services_.failures = 1;
  downloads_->HttpDownload(
      "http://a/", "x", [&](const std::string& t) { texts_.push_back(t); }, 7);
  Steps(3);
  EXPECT_EQ(services_.log, (std::vector<std::string>{"show", "fetch http://a/x", "box 7"}));
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "[DownloadManager]HTTP/1.1 503"), 1);
  services_.retry();
  Steps(3);
  EXPECT_EQ(texts_, (std::vector<std::string>{"text of http://a/x"}));
  EXPECT_EQ(services_.log, (std::vector<std::string>{"show", "fetch http://a/x", "box 7", "fetch http://a/x", "hide"}));

  services_.log.clear();
  services_.failures = 1;
  int id = downloads_->HttpDownload(
      "http://b/", "y", [&](const std::string& t) { texts_.push_back(t); }, 7);
  Steps(3);
  services_.cancel();
  Steps(3);
  EXPECT_EQ(services_.log, (std::vector<std::string>{"show", "fetch http://b/y", "box 7", "hide"}));
  EXPECT_EQ(texts_.size(), 1u);
  EXPECT_FALSE(downloads_->HasCallBack(id));
}

// An entry that counts its ticks.
struct Counter : ITimerBehaviour {
  int ticks = 0;
  void TimerUpdate() override { ++ticks; }
};

// Guards the one-second tick: a run at start and one per second after; a stopped entry is skipped, one
// marked for removal leaves after the run.
TEST_F(FrameManagersTest, TimerTicksOncePerSecond) {
  auto* timers = AppFacade::Instance().GetManager<TimerManager>(ManagerName::Timer);
  ASSERT_NE(timers, nullptr);
  Step();  // the timer starts: its first run finds the list empty
  Counter a, b;
  auto infoA = std::make_shared<TimerInfo>("A", &a);
  auto infoB = std::make_shared<TimerInfo>("B", &b);
  timers->AddTimerEvent(infoA);
  timers->AddTimerEvent(infoA);
  timers->AddTimerEvent(infoB);
  EXPECT_EQ(timers->Objects().size(), 2u);
  EXPECT_FLOAT_EQ(timers->Interval(), 1.f);
  Steps(61, 1.0 / 60);  // past the tick at one second
  EXPECT_EQ(a.ticks, 1);
  timers->StopTimerEvent(infoA);
  Steps(60, 1.0 / 60);
  EXPECT_EQ(a.ticks, 1);
  EXPECT_EQ(b.ticks, 2);
  timers->RemoveTimerEvent(infoB);
  Steps(60, 1.0 / 60);
  EXPECT_EQ(b.ticks, 2);
  EXPECT_EQ(timers->Objects().size(), 1u);
}

// Guards the marks an entry carries into a run: resuming clears the removal mark and never the stop mark,
// so an entry resumed after a stop stays stopped, and one resumed after a removal (before the run) stays.
TEST_F(FrameManagersTest, TimerResumeClearsTheRemovalMarkOnly) {
  auto* timers = AppFacade::Instance().GetManager<TimerManager>(ManagerName::Timer);
  ASSERT_NE(timers, nullptr);
  enum Op { Stop, Remove, Resume };
  struct Case {
    const char* name;
    std::vector<Op> ops;
    int ticks;  // after one run
    bool kept;  // still listed after it
  };
  const Case cases[] = {
      {"no mark", {}, 1, true},
      {"resumed only", {Resume}, 1, true},
      {"stopped", {Stop}, 0, true},
      {"resumed after a stop", {Stop, Resume}, 0, true},
      {"removed", {Remove}, 0, false},
      {"resumed after a removal", {Remove, Resume}, 1, true},
      {"stopped, removed, resumed", {Stop, Remove, Resume}, 0, true},
      {"resumed, then stopped", {Resume, Stop}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Counter counter;
    auto info = std::make_shared<TimerInfo>("A", &counter);
    timers->AddTimerEvent(info);
    for (Op op : c.ops) {
      if (op == Stop) timers->StopTimerEvent(info);
      else if (op == Remove) timers->RemoveTimerEvent(info);
      else timers->ResumeTimerEvent(info);
    }
    timers->Run();
    EXPECT_EQ(counter.ticks, c.ticks);
    EXPECT_EQ(info->tick, c.ticks);
    EXPECT_EQ(timers->Objects().size(), c.kept ? 1u : 0u);
    timers->RemoveTimerEvent(info);
    timers->Run();  // the next case starts from an empty list
  }
}

}  // namespace

#include "delivery/launch/HttpDownloader.h"
#include "engine/storage/Files.h"
#include "engine/web/WebClient.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"
#include "tools/fileserver/FileServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace std::chrono;

class HttpDownloaderTest : public testing_support::EngineFixture {
 protected:
  HttpDownloaderTest() : server_(files_.Path()) {
    for (const char* mirror : {"m1", "m2", "m3"})
      for (const char* file : {"package.json", "group.json", "notice.json"})
        engine::Files::WriteText(files_.File(std::string(mirror) + "/" + file), std::string(mirror) + ":" + file);
    EXPECT_TRUE(server_.Start());
    // 14:07:09 local time on 25 March 2026, eight hours ahead of UTC.
    wall_.Set(sys_days{2026y / March / 25} + 6h + 7min + 9s);
    wall_.SetOffset(8h);
    host_ = E().CreateObject("Launch");
  }
  ~HttpDownloaderTest() override { web_.reset(); }

  std::string Mirror(const char* name) const { return server_.BaseUrl() + name + "/"; }
  void Fail(const std::string& path, int status = 500) {
    tools::Fault fault;
    fault.status = status;
    server_.SetFault(path, fault);
  }

  void Start(HttpDownloader& downloader, const std::string& file) {
    routine_ = E().Routines().Start(host_, downloader.Download(file));
  }
  bool Running() { return E().Routines().IsRunning(routine_); }
  bool Sending() { return web_->RunningCount() > 0; }
  // Frames until the routine ends or waits on the wall clock with no request in flight.
  void Pump() {
    for (int i = 0; i < 5000 && Running() && Sending(); ++i) {
      web_->Poll(20);
      Step();
    }
  }
  // The routine sends its next request exactly `ms` of wall-clock time after the last one failed.
  void ExpectWait(int ms) {
    ASSERT_TRUE(Running());
    ASSERT_FALSE(Sending());
    wall_.Advance(milliseconds(ms - 1));
    Steps(3);
    EXPECT_FALSE(Sending()) << "sent before " << ms << " ms";
    wall_.Advance(1ms);
    Step();
    EXPECT_TRUE(Sending()) << "not sent at " << ms << " ms";
    Pump();
  }
  // Runs the routine to its end, moving the wall clock on by whole seconds while it waits; the seconds spent.
  int RunToEnd() {
    int waited = 0;
    for (Pump(); Running() && waited < 1000; Pump()) {
      wall_.Advance(1s);
      ++waited;
      Step();
    }
    return waited;
  }

  testing_support::TempDir files_;
  tools::FileServer server_;
  std::unique_ptr<engine::WebClient> web_ = std::make_unique<engine::WebClient>(E());
  engine::GameObject* host_ = nullptr;
  engine::RoutineId routine_ = 0;
};

std::string Text(const HttpDownloader& d) { return std::string(d.bytes().begin(), d.bytes().end()); }

// Guards against a first wait that is not zero, and against the stamp's odd field order being "fixed".
TEST_F(HttpDownloaderTest, FirstTryGoesAtOnceWithTheStamp) {
  HttpDownloader downloader({Mirror("m1")});
  Start(downloader, "package.json");
  EXPECT_TRUE(Sending()) << "the first request goes out when the routine starts";
  Pump();
  EXPECT_FALSE(Running());
  EXPECT_EQ(downloader.error(), "");
  EXPECT_EQ(Text(downloader), "m1:package.json");
  ASSERT_EQ(server_.Requests().size(), 1u);
  EXPECT_EQ(server_.Requests()[0], "GET /m1/package.json?v=20260725020709");
}

// Guards against retries that go out without the back-off, or with the wrong waits.
TEST_F(HttpDownloaderTest, TwoFailuresThenSuccessWaitOneAndTwoSeconds) {
  tools::Fault twice;
  twice.failFirst = 2;
  server_.SetFault("/m1/group.json", twice);
  HttpDownloader downloader({Mirror("m1")});
  Start(downloader, "group.json");
  Pump();
  EXPECT_EQ(server_.RequestCount("/m1/group.json"), 1);
  ExpectWait(1000);
  EXPECT_EQ(server_.RequestCount("/m1/group.json"), 2);
  ExpectWait(2000);
  EXPECT_FALSE(Running());
  EXPECT_EQ(server_.RequestCount("/m1/group.json"), 3);
  EXPECT_EQ(downloader.error(), "");
  EXPECT_EQ(Text(downloader), "m1:group.json");
  // All tries on one mirror use the URL built for it.
  auto requests = server_.Requests();
  EXPECT_EQ(requests[0], requests[2]);
}

// Guards against a failed mirror that stays in front, or that is not tried again once the other fails.
TEST_F(HttpDownloaderTest, FailedMirrorMovesBehindForLaterFiles) {
  Fail("/m1/package.json");
  HttpDownloader downloader({Mirror("m1"), Mirror("m2")});
  Start(downloader, "package.json");
  Pump();
  for (int ms : {1000, 2000, 4000, 8000}) ExpectWait(ms);
  EXPECT_FALSE(Running()) << "the second mirror is asked at once";
  EXPECT_EQ(downloader.error(), "");
  EXPECT_EQ(Text(downloader), "m2:package.json");
  EXPECT_EQ(server_.RequestCount("/m1/package.json"), 5);
  EXPECT_EQ(server_.RequestCount("/m2/package.json"), 1);

  Start(downloader, "group.json");
  Pump();
  EXPECT_EQ(Text(downloader), "m2:group.json");
  EXPECT_EQ(server_.RequestCount("/m1/group.json"), 0);

  Fail("/m2/notice.json");
  Start(downloader, "notice.json");
  EXPECT_EQ(RunToEnd(), 15);
  EXPECT_EQ(server_.RequestCount("/m2/notice.json"), 5);
  EXPECT_EQ(server_.RequestCount("/m1/notice.json"), 1);
  EXPECT_EQ(Text(downloader), "m1:notice.json");
}

// Guards against giving up early, waiting after the very last failure, or losing the last error text.
TEST_F(HttpDownloaderTest, AllMirrorsFailingCostFifteenRequests) {
  Fail("/m1/package.json");
  Fail("/m2/package.json");
  Fail("/m3/package.json", 404);
  HttpDownloader downloader({Mirror("m1"), Mirror("m2"), Mirror("m3")});
  Start(downloader, "group.json");
  Pump();
  ASSERT_EQ(downloader.error(), "");

  Start(downloader, "package.json");
  EXPECT_EQ(RunToEnd(), 45) << "15 s of waits per mirror, none after the last try";
  EXPECT_EQ(server_.TotalRequests(), 16);
  EXPECT_EQ(downloader.error(), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(Text(downloader), "m1:group.json") << "bytes keep the last success";

  // Every mirror moved once, so the queue is back in its first order.
  Start(downloader, "notice.json");
  Pump();
  EXPECT_EQ(Text(downloader), "m1:notice.json");
}

}  // namespace

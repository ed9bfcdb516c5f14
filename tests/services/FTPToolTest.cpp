#include "services/FTPTool.h"

#include "engine/storage/Files.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"
#include "tools/ftpserver/FtpsServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using engine::Files;

// The loopback FTPS peer, started for each test and stopped after it.
class FTPToolTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tools::MakeTestCertificates(dir_.File("certs"), tls_));
    Files::CreateDirectories(dir_.File("root"));
    server_ = std::make_unique<tools::FtpsServer>(dir_.File("root"), tls_, "svc", "Pw0rd!x#9q");
    ASSERT_TRUE(server_->Start());
    FTPTool::SetUsrPwd("svc", "Pw0rd!x#9q");
    FTPTool::SetCaBundle(tls_.caCert);
  }
  void TearDown() override {
    FTPTool::WaitForUploads();
    FTPTool::SetLimits({});
    FTPTool::SetCaBundle("");
    FTPTool::SetUsrPwd(FTPTool::kDefaultUser, FTPTool::kDefaultPassword);
    if (server_) server_->Stop();
  }
  std::string Url(const std::string& name) { return server_->BaseUrl() + name; }

  testing_support::TempDir dir_;
  tools::TlsFiles tls_;
  std::unique_ptr<tools::FtpsServer> server_;
};

// Uploads store what was given, an empty text as an empty file; downloads log the text; a missing file and
// a peer whose certificate is not trusted fail with a log line and store nothing; the account never shows.
TEST_F(FTPToolTest, UploadsDownloadsAndFailures) {
  FTPTool::UploadStr(Url("empty.txt"), "");
  FTPTool::UploadStr(Url("text.txt"), "宠物 ok");
  FTPTool::WaitForUploads();
  EXPECT_EQ(Files::ReadText(dir_.File("root/empty.txt")).value_or("<none>"), "");
  EXPECT_EQ(Files::ReadText(dir_.File("root/text.txt")).value_or("<none>"), "宠物 ok");
  FTPTool::Download(Url("text.txt"));
  EXPECT_GE(log_.Find("宠物 ok"), 0);
  FTPTool::Download(Url("missing.txt"));
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "[FTPTool] download of"), 1);

  FTPTool::SetCaBundle("");  // the system's authorities do not know the test CA
  FTPTool::UploadStr(Url("untrusted.txt"), "x");
  FTPTool::WaitForUploads();
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "[FTPTool] upload to"), 1);
  EXPECT_FALSE(Files::Exists(dir_.File("root/untrusted.txt")));
  EXPECT_THROW(FTPTool::UploadStr("http://127.0.0.1/x", "x"), std::invalid_argument);
  for (const auto& line : log_.Lines()) EXPECT_EQ(line.text.find("Pw0rd"), std::string::npos) << line.text;
}

// The threads of this process now.
size_t ThreadCount() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// Guards against a thread per upload: eight uploads run on the one upload worker, one after the other in
// the order they were asked for, so the last text asked for is the one the server keeps.
TEST_F(FTPToolTest, UploadsRunInOrderOnOneWorker) {
  FTPTool::UploadStr(Url("warm.txt"), "w");  // the worker is up before the count
  FTPTool::WaitForUploads();
  const size_t threads = ThreadCount();
  for (int i = 1; i <= 8; ++i) FTPTool::UploadStr(Url("same.txt"), std::to_string(i));
  EXPECT_LE(ThreadCount(), threads + 1) << "no thread per upload";
  FTPTool::WaitForUploads();
  EXPECT_EQ(Files::ReadText(dir_.File("root/same.txt")).value_or("<none>"), "8");
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
}

// Guards against a download that waits for good or reads without bound: a trickle under the low-speed
// limit and a file over the size cap fail with a log line, and no text of theirs is logged.
TEST_F(FTPToolTest, DownloadsAreBoundedInTimeAndSize) {
  Files::WriteText(dir_.File("root/big.txt"), std::string(2000, 'b'));
  Files::WriteText(dir_.File("root/slow.txt"), std::string(100, 's'));
  struct Case {
    const char* name;
    const char* file;
    int trickleMs;
    const char* error;
  };
  const Case cases[] = {
      {"over the cap", "big.txt", 0, "The download exceeds the limit of 1000 bytes"},
      {"trickle", "slow.txt", 40, "Operation too slow"},
  };
  engine::FtpLimits limits;
  limits.maxDownloadBytes = 1000;
  limits.transfer.lowSpeedBytesPerSecond = 100;
  limits.transfer.lowSpeedTimeMs = 1000;
  FTPTool::SetLimits(limits);
  for (const Case& c : cases) {
    log_.Clear();
    server_->SetTrickleMs(c.trickleMs);
    FTPTool::Download(Url(c.file));
    EXPECT_EQ(log_.Count(engine::LogLevel::Error, "[FTPTool] download of"), 1) << c.name;
    EXPECT_TRUE(log_.Contains(c.error)) << c.name;
    EXPECT_FALSE(log_.Contains("bbbb") || log_.Contains("ssss")) << c.name;
  }
  server_->SetTrickleMs(0);
  FTPTool::SetLimits({});
  FTPTool::Download(Url("slow.txt"));
  EXPECT_TRUE(log_.Contains(std::string(100, 's'))) << "within its limits the text is logged";
}

TEST(FtpUrlTest, LoggedAddressesLoseTheirUserPart) {
  EXPECT_EQ(engine::FtpUrlForLog("ftp://u:p@host:21/a@b"), "ftp://host:21/a@b");
  EXPECT_EQ(engine::FtpUrlForLog("ftp://host/x"), "ftp://host/x");
}

}  // namespace

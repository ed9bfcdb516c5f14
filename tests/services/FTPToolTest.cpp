#include "services/FTPTool.h"

#include "engine/storage/Files.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"
#include "tools/ftpserver/FtpsServer.h"

#include <gtest/gtest.h>

#include <memory>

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

TEST(FtpUrlTest, LoggedAddressesLoseTheirUserPart) {
  EXPECT_EQ(engine::FtpUrlForLog("ftp://u:p@host:21/a@b"), "ftp://host:21/a@b");
  EXPECT_EQ(engine::FtpUrlForLog("ftp://host/x"), "ftp://host/x");
}

}  // namespace

#include "delivery/update/ResourceUpdateModule.h"

#include "engine/assets/AssetBundleManifest.h"
#include "engine/web/WebClient.h"
#include "tests/delivery/DeliveryFixture.h"
#include "tools/fileserver/FileServer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using delivery_test::DeliveryFixture;
using engine::Files;
using State = ResourceUpdateModule::DPathABFileState;
using Source = ResourceUpdateModule::ClientVersionNewType;

std::string md5(const std::string& text) { return engine::Hash128::Md5(text.data(), text.size()).ToString(); }

class FileListsTest : public DeliveryFixture {
 protected:
  void SetUp() override {
    Write("config/client/client.json", R"({"id":[1],"version":["1.2.3.0"],"urls":["http://package/"]})");
    Pack();
    ResourceUpdateModule::m_ABNameAndMD5List_Verify.clear();
    ResourceUpdateModule::m_ABNameAndFileSizeList_Verify.clear();
    m_ = E().CreateObject("ResourceUpdateModule")->AddComponent<delivery_test::UpdateModuleAtRest>();
  }
  std::string Cache(const std::string& name) {
    return ResourceUpdateModule::DPath_Url_WithPlatformNameWithBackSlant() + name;
  }
  void CacheFile(const std::string& name, const std::string& text) { ASSERT_TRUE(Files::WriteText(Cache(name), text)); }
  static std::string Line(const std::string& name, const std::string& content) {
    return name + "|" + std::to_string(content.size()) + "|" + md5(content) + "\n";
  }

  ResourceUpdateModule* m_ = nullptr;
};

// Guards the files.txt reader against lines it must skip, CR line ends, and names or digests that could make
// a file verify that should not.
TEST_F(FileListsTest, FilesTxtLines) {
  struct Case {
    const char* line;
    std::optional<int32_t> size;
    std::optional<std::string> digest;
    const char* logged;  // a log line the line must leave, or ""
  };
  const std::string d = md5("x");
  const Case cases[] = {
      {"ui_a|12|", std::nullopt, std::nullopt, "malformed digest"},
      {"ui_b|12|9DD4E461268C8034F5C8564E155C67A6\r", std::nullopt, std::nullopt, "malformed digest"},
      {"ui_c|12\r", 12, std::nullopt, ""},
      {"sub/ui_d.en|7|DIGEST\r", 7, d, ""},
      {"ui_e|seven|DIGEST", std::nullopt, d, "no size"},
      {"ui_f|1|DIGEST|extra", std::nullopt, std::nullopt, "malformed line"},
      {"ui_g", std::nullopt, std::nullopt, "malformed line"},
      {"../up|1|DIGEST", std::nullopt, std::nullopt, "outside the cache"},
      {"/abs|1|DIGEST", std::nullopt, std::nullopt, "outside the cache"},
      {"a b|1|DIGEST", std::nullopt, std::nullopt, "outside the cache"},
      {"a\\b|1|DIGEST", std::nullopt, std::nullopt, "outside the cache"},
      {"ui_h|5|DIGEST  \t", 5, d, ""},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    if (auto at = line.find("DIGEST"); at != std::string::npos) line.replace(at, 6, d);
    log_.Clear();
    m_->ReadFileTxt(line + "\n\n");
    std::string name = line.substr(0, line.find('|'));
    auto sizes = m_->ABNameAndFileSizeList();
    auto& digests = ResourceUpdateModule::m_ABNameAndMD5List;
    EXPECT_EQ(sizes.count(name) ? std::optional<int32_t>(sizes[name]) : std::nullopt, c.size) << c.line;
    EXPECT_EQ(digests.count(name) ? std::optional<std::string>(digests[name]) : std::nullopt, c.digest) << c.line;
    if (*c.logged) {
      EXPECT_TRUE(log_.Contains(c.logged)) << c.line;
    }
    EXPECT_TRUE(m_->DownloadFileTxtOk());
  }
}

// Guards the files.md5 check: trailing blanks and CR are ignored, a wrong or malformed digest never passes.
TEST_F(FileListsTest, FilesMd5Check) {
  const std::string list = "ui_a|1|" + md5("a") + "\r\n";
  struct Case {
    std::string md5File;
    bool ok;
  };
  const Case cases[] = {
      {md5(list) + "\n", true},     {md5(list) + "  \r\nsecond line", true}, {md5(list), true},
      {md5("other") + "\n", false}, {md5(list).substr(0, 31) + "\n", false}, {"", false},
  };
  CacheFile("files.txt", list);
  for (const Case& c : cases) {
    CacheFile("files.md5", c.md5File);
    m_->TryDownloadFileTxt(false);  // clears the flags; no patch source, so nothing is fetched
    m_->TryCheckFileTxt();
    EXPECT_EQ(m_->CheckFileTxtMD5Ok(), c.ok) << c.md5File;
  }
  m_->ReadFileTxtMD5AndCheck(md5(list) + " ");
  EXPECT_TRUE(m_->CheckFileTxtMD5Ok()) << "a digest given as text is used instead of files.md5";
}

// Guards the verify list: a later line wins, lines without a digest or cut short do not count, and appended
// lines carry the file's name with "/" and its real size and digest.
TEST_F(FileListsTest, VerifyList) {
  CacheFile("sub/ui_b", "bbb");
  CacheFile("files_verify.txt",
            Line("ui_a", "old") + Line("ui_a", "new!") + "ui_c|3\n" + "ui_d|3|" + md5("d").substr(0, 10));
  m_->ReadFileTxtVerify();
  auto& digests = ResourceUpdateModule::m_ABNameAndMD5List_Verify;
  EXPECT_EQ(digests["ui_a"], md5("new!"));
  EXPECT_EQ(ResourceUpdateModule::m_ABNameAndFileSizeList_Verify["ui_a"], 4);
  EXPECT_EQ(digests.count("ui_c"), 0u);
  EXPECT_EQ(digests.count("ui_d"), 0u) << "an append cut short is no entry";

  Files::Delete(Cache("files_verify.txt"));
  m_->ReadFileTxtVerify();
  EXPECT_EQ(digests.size(), 1u) << "without the file the maps stay";

  m_->AddToFileTxtVerify("sub/ui_b");
  m_->AddToFileTxtVerify("sub/missing");
  EXPECT_TRUE(log_.Contains("AddToFileTxtVerify check file can't  find"));
  EXPECT_EQ(Files::ReadText(Cache("files_verify.txt")), Line("sub/ui_b", "bbb"));
  EXPECT_EQ(digests.count("sub/ui_b"), 0u) << "appending leaves the maps alone";

  // The copy keeps an existing list unless told to overwrite; the package's list is the packer's.
  CacheFile("files.txt", Line("ui_z", "z"));
  m_->CopyFilsTextToFilesTextVerity(false, false);
  EXPECT_EQ(Files::ReadText(Cache("files_verify.txt")), Line("sub/ui_b", "bbb"));
  m_->CopyFilsTextToFilesTextVerity(true, false);
  EXPECT_EQ(Files::ReadText(Cache("files_verify.txt")), Line("ui_z", "z"));
  m_->CopyFilsTextToFilesTextVerity(true, true);
  EXPECT_EQ(Files::ReadText(Cache("files_verify.txt")), Files::ReadText(dir_.File("pkg/Android/files.txt")));
}

// Guards the per-file check: a cached bundle whose size or digest differs from files.txt is not trusted, a
// verify entry spares the hashing only while the file keeps its recorded size, and a folder in a bundle's
// place is no cached bundle, even when the verify list names it.
TEST_F(FileListsTest, CachedBundleCheck) {
  struct Case {
    const char* what;
    std::string cached;  // "" = no file, "/" = a folder
    bool useVerify;
    bool hasChecked;
    std::string verified;  // content the verify list recorded, "" = none
    State state;
  };
  const Case cases[] = {
      {"same file", "good", false, false, "", State::ExistAndMD5Same},
      {"missing file", "", false, false, "", State::FileNotExist},
      {"missing, caller checked", "", false, true, "", State::ExistAndMD5Diff},
      {"other bytes, same size", "gooD", false, false, "", State::ExistAndMD5Diff},
      {"other size", "goodies", false, false, "", State::ExistAndMD5Diff},
      {"verify entry trusted without hashing", "gooD", true, false, "good", State::ExistAndMD5Same},
      {"verify entry ignored when not asked", "gooD", false, false, "good", State::ExistAndMD5Diff},
      {"verify entry of another digest", "good", true, false, "gooD", State::ExistAndMD5Diff},
      {"verify entry, file missing", "", true, false, "good", State::FileNotExist},
      {"a folder in its place", "/", false, false, "", State::FileNotExist},
      {"a folder in its place, verify entry", "/", true, false, "good", State::FileNotExist},
      {"a folder in its place, caller checked", "/", false, true, "", State::ExistAndMD5Diff},
  };
  m_->ReadFileTxt(Line("ui_a", "good") + "ui_nodigest|4\n");
  for (const Case& c : cases) {
    Files::DeleteRecursive(Cache("ui_a"));
    if (c.cached == "/") ASSERT_TRUE(Files::CreateDirectories(Cache("ui_a")));
    else if (!c.cached.empty()) CacheFile("ui_a", c.cached);
    ResourceUpdateModule::m_ABNameAndMD5List_Verify.clear();
    ResourceUpdateModule::m_ABNameAndFileSizeList_Verify.clear();
    if (!c.verified.empty()) {
      CacheFile("files_verify.txt", Line("ui_a", c.verified));
      m_->ReadFileTxtVerify();
    }
    EXPECT_EQ(ResourceUpdateModule::CheckDPathABFileState("ui_a", c.useVerify, false, c.hasChecked), c.state) << c.what;
  }
  Files::DeleteRecursive(Cache("ui_a"));
  // A verify entry whose recorded size no longer matches the file (same listed size) is hashed again.
  CacheFile("ui_a", "good");
  m_->ReadFileTxt("ui_a||" + md5("good") + "\n");
  CacheFile("files_verify.txt", "ui_a|3|" + md5("good") + "\n");
  m_->ReadFileTxtVerify();
  CacheFile("ui_a", "bad!");
  EXPECT_EQ(ResourceUpdateModule::CheckDPathABFileState("ui_a", true, false, false), State::ExistAndMD5Diff);

  m_->ReadFileTxt(Line("ui_a", "good") + "ui_nodigest|4\n");
  EXPECT_EQ(ResourceUpdateModule::CheckDPathABFileState("ui_nodigest", false, false, false), State::FileNotExist)
      << "a missing file is told before a missing digest";
  CacheFile("ui_nodigest", "four");
  EXPECT_EQ(ResourceUpdateModule::CheckDPathABFileState("ui_nodigest", false, false, false), State::MD5NotExit);
  CacheFile("ui_aNew", "good");
  EXPECT_TRUE(ResourceUpdateModule::CheckABFileExistAndMD5("ui_a", false, true, false)) << "the New copy is hashed";
  Files::Delete(Cache("ui_a"));
  EXPECT_EQ(ResourceUpdateModule::CheckDPathABFileState("ui_a", false, true, false), State::FileNotExist)
      << "the New copy alone is no cached bundle";
  EXPECT_EQ(ResourceUpdateModule::CheckDPathABFileState("../ui_a", false, false, false), State::FileNotExist);
}

// The downloads of the lists and of the server's client configuration against a loopback file server, with
// the retry boxes pressed through their OK buttons.
class FileListDownloadTest : public FileListsTest {
 protected:
  void SetUp() override {
    FileListsTest::SetUp();
    InstallMessageBox();
    ASSERT_TRUE(server_.Start());
    m_->SetUrl(server_.BaseUrl() + "g");
  }
  void TearDown() override {
    FileListsTest::TearDown();
    web_.reset();
  }
  void Serve(const std::string& name, const std::string& text) {
    Files::WriteText(served_.File("g/Android/" + name), text);
  }
  int Requests(const std::string& name) { return server_.RequestCount("/g/Android/" + name); }
  // Runs frames until no request is in flight and no wall-clock wait is pending (for 20 s of wall time).
  void Pump() {
    for (int i = 0; i < 400; ++i) {
      web_->Poll(web_->RunningCount() ? 20 : 0);
      wall_.Advance(std::chrono::milliseconds(web_->RunningCount() ? 0 : 100));
      Step();
    }
  }

  testing_support::TempDir served_;
  tools::FileServer server_{served_.Path()};
  std::unique_ptr<engine::WebClient> web_ = std::make_unique<engine::WebClient>(E());
};

// Guards the list download: a matching pair passes at once; a list that never matches its digest is fetched
// six times before the box, whose OK starts a fresh round that passes once the server is fixed.
TEST_F(FileListDownloadTest, ListsAreFetchedAndRetried) {
  const std::string list = Line("ui_a", "a");
  Serve("files.txt", list);
  Serve("files.md5", md5(list));
  m_->TryDownloadFileTxt(true);
  Pump();
  EXPECT_TRUE(m_->CheckFileTxtMD5Ok());
  EXPECT_EQ(Files::ReadText(Cache("files.txt")), list);
  EXPECT_EQ(ResourceUpdateModule::m_ABNameAndMD5List["ui_a"], md5("a"));

  Serve("files.md5", md5("stale"));
  m_->TryDownloadFileTxt(true);
  Pump();
  EXPECT_FALSE(m_->CheckFileTxtMD5Ok());
  EXPECT_EQ(Requests("files.txt"), 1 + 6);
  EXPECT_EQ(BoxText(), "Failed to load CheckFileTxtMD5Ok. Please try again!");

  Serve("files.md5", md5(list));
  PressOk();
  Pump();
  EXPECT_TRUE(m_->CheckFileTxtMD5Ok());
  EXPECT_EQ(m_->TryCheckFileTxtErrorCount(), 0);
  EXPECT_EQ(BoxText(), "");
}

// Guards the single download: a file every try fails on shows the box with its name and is fetched again,
// without limit, once OK is pressed.
TEST_F(FileListDownloadTest, FailedDownloadAsksAndTriesAgain) {
  const std::string list = Line("ui_a", "a");
  Serve("files.md5", md5(list));
  m_->TryDownloadFileTxt(true);
  Pump();
  EXPECT_EQ(Requests("files.txt"), 5) << "the mirror downloader's own five tries";
  EXPECT_EQ(BoxText(), "Failed to load /Android/files.txt. Please try again!");
  EXPECT_TRUE(log_.Contains("[DownloadAndWriteToFile]/Android/files.txt,"));
  PressOk();
  Pump();
  EXPECT_EQ(Requests("files.txt"), 10);
  Serve("files.txt", list);
  PressOk();
  Pump();
  EXPECT_TRUE(m_->CheckFileTxtMD5Ok());
}

// Guards the server's client configuration: its client.json is kept as client.jsonNew, the source type moves
// to the server's, and a download that is no bundle counts as failed instead of leaving the wait hanging.
TEST_F(FileListDownloadTest, ServerClientConfig) {
  Serve("lua_config_client", "not a bundle");
  m_->SetClientVersionType(Source::DPathNew);
  m_->TryDownloadClientVersionFile();
  EXPECT_EQ(m_->ClientVersionType(), Source::ServerNew_DPath);
  Pump();
  EXPECT_FALSE(m_->isClientFileDown());
  EXPECT_EQ(BoxText(), "Failed to load /Android/lua_config_client. Please try again!");

  auto bundle = *Files::ReadBytes(dir_.File("pkg/Android/lua_config_client"));
  Files::WriteBytes(served_.File("g/Android/lua_config_client"), bundle.data(), bundle.size());
  CacheFile("client.jsonNew", "old");
  PressOk();
  Pump();
  EXPECT_TRUE(m_->isClientFileDown());
  EXPECT_EQ(Files::ReadText(Cache("client.jsonNew")), R"({"id":[1],"version":["1.2.3.0"],"urls":["http://package/"]})");
}

// Guards the packer's lists against the client's reader: the packed folder served as the patch source passes
// the list check, and the cached manifest bundle checks out against it.
TEST_F(FileListDownloadTest, PackedFolderIsAPatchSource) {
  tools::FileServer packed(dir_.File("pkg"));
  ASSERT_TRUE(packed.Start());
  std::string base = packed.BaseUrl();
  m_->SetUrl(base.substr(0, base.size() - 1));  // the file names start with "/"
  m_->TryDownloadFileTxt(true);
  Pump();
  EXPECT_TRUE(m_->CheckFileTxtMD5Ok());
  EXPECT_EQ(m_->TryCheckFileTxtErrorCount(), 0);
  auto manifest = *Files::ReadBytes(dir_.File("pkg/Android/Android"));
  Files::WriteBytes(Cache("Android"), manifest.data(), manifest.size());
  EXPECT_TRUE(ResourceUpdateModule::CheckAssetBundleManifestFileMD5(false));
}

}  // namespace

#include "delivery/update/ResourceUpdateModule.h"
#include "delivery/BundleLoadManager.h"

#include "delivery/config/Client.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/storage/Preferences.h"
#include "tests/delivery/DeliveryFixture.h"

#include <gtest/gtest.h>

namespace {

using delivery_test::DeliveryFixture;
using engine::Files;
using Mode = ResourceUpdateModule::DataLoadModeEnum;
using Source = ResourceUpdateModule::ClientVersionNewType;

std::string md5(const std::string& text) { return engine::Hash128::Md5(text.data(), text.size()).ToString(); }

class ResourceUpdateModuleTest : public DeliveryFixture {
 protected:
  void SetUp() override {
    Write("config/client/client.json", R"({"id":[1],"version":["1.2.3.0"],"urls":["http://package/"]})");
    Write("bundles/solo/a.txt", "a");
    Pack();
    m_ = E().CreateObject("ResourceUpdateModule")->AddComponent<delivery_test::UpdateModuleAtRest>();
  }
  std::string Cache(const std::string& name) {
    return ResourceUpdateModule::DPath_Url_WithPlatformNameWithBackSlant() + name;
  }

  // A cache copy of client.json whose lists check out: files.txt names the cached manifest bundle.
  void WriteCacheCopy(const std::string& version, bool goodDigest = true) {
    Files::WriteText(Cache("client.json"), R"({"id":[1],"version":[")" + version + R"("],"urls":["http://cache/"]})");
    auto manifest = *Files::ReadBytes(dir_.File("pkg/Android/Android"));
    Files::WriteBytes(Cache("Android"), manifest.data(), manifest.size());
    std::string list = "Android|" + std::to_string(manifest.size()) + "|" +
                       engine::Hash128::Md5(manifest.data(), manifest.size()).ToString() + "\n";
    Files::WriteText(Cache("files.txt"), list);
    Files::WriteText(Cache("files.md5"), (goodDigest ? md5(list) : md5("other")) + "\r\n");
  }

  ResourceUpdateModule* m_ = nullptr;
};

// The bundle mode follows the package's zip count; a missing or unparsable count is handled as the Part says.
TEST_F(ResourceUpdateModuleTest, BundleModeFromZipInfo) {
  struct Case {
    const char* zipinfo;  // null: no file
    Mode mode;
    bool error;
  } cases[] = {
      {"0\n", Mode::SPathABMode, false},
      {nullptr, Mode::ZipMode, false},
      {"3\n120\ncontent.zip\n", Mode::ZipMode, false},
      {"many\n", Mode::SPathABMode, true},
  };
  for (const Case& c : cases) {
    log_.Clear();
    std::string path = dir_.File("pkg/Android/zipinfo.txt");
    if (c.zipinfo) Files::WriteText(path, c.zipinfo);
    else Files::Delete(path);
    EXPECT_EQ(m_->CheckIsSPathAB(), c.mode == Mode::SPathABMode) << (c.zipinfo ? c.zipinfo : "none");
    EXPECT_EQ(ResourceUpdateModule::DataLoadMode, c.mode);
    EXPECT_EQ(log_.Count(engine::LogLevel::Error, "Read zipInfoFile Error 0"), c.error ? 1 : 0);
  }
  // Bundle mode loads the package manifest.
  Files::WriteText(dir_.File("pkg/Android/zipinfo.txt"), "0\n");
  m_->CheckIsSPathAB();
  ASSERT_TRUE(m_->SPathABManifest());
  EXPECT_EQ(m_->SPathABFileHashDic().count("solo"), 1u);
}

// A first installation or a new version code wipes the files directly in the cache folder.
TEST_F(ResourceUpdateModuleTest, VersionCodeWipesTheCache) {
  auto& prefs = storage_.Prefs();
  struct Case {
    const char* saved;  // null: none saved
    int versionCode;
    bool wiped;
  } cases[] = {{nullptr, 7, true}, {"7", 7, false}, {"6", 7, true}};
  for (const Case& c : cases) {
    Files::WriteText(Cache("files.txt"), "x");
    Files::WriteText(Cache("sub/kept.txt"), "x");
    prefs.SetInt("ThisisMiniClient", 1);
    if (c.saved) prefs.SetString("VersionCodeOrBuildNumber", c.saved);
    else prefs.DeleteKey("VersionCodeOrBuildNumber");
    E().App().versionCode = c.versionCode;
    m_->CheckLocalBundleVersion();
    EXPECT_EQ(m_->NowVersionCodeOrBuildNumber(), "7");
    EXPECT_EQ(Files::Exists(Cache("files.txt")), !c.wiped) << (c.saved ? c.saved : "none");
    EXPECT_TRUE(Files::Exists(Cache("sub/kept.txt"))) << "sub-folders stay";
    EXPECT_EQ(prefs.HasKey("ThisisMiniClient"), !c.wiped);
  }
  m_->SaveVersionCode();
  EXPECT_EQ(prefs.GetString("VersionCodeOrBuildNumber"), "7");
}

// The cache's client.json wins only when it is not older and its lists check out.
TEST_F(ResourceUpdateModuleTest, ClientJsonChoice) {
  struct Case {
    const char* cacheVersion;  // null: no cache copy
    bool goodDigest;
    Source source;
    const char* url;
  } cases[] = {
      {nullptr, true, Source::SPathNew, "http://package/"},
      {"1.2.3.9", true, Source::DPathNew, "http://cache/"},     // same first three parts
      {"1.3.0", true, Source::DPathNew, "http://cache/"},       // newer cache copy
      {"1.2.2.0", true, Source::SPathNew, "http://package/"},   // the package is newer
      {"1.2.3.0", false, Source::SPathNew, "http://package/"},  // the file list does not match its digest
  };
  for (const Case& c : cases) {
    Files::DeleteRecursive(ResourceUpdateModule::DPath_Url());
    if (c.cacheVersion) WriteCacheCopy(c.cacheVersion, c.goodDigest);
    m_ = E().CreateObject("ResourceUpdateModule")->AddComponent<delivery_test::UpdateModuleAtRest>();
    Client::SetClientVersionAndFileServerUrl("", "", "", 0, "", 1, 0);
    m_->ReadLocalVersinFile();
    EXPECT_EQ(m_->ClientVersionType(), c.source) << (c.cacheVersion ? c.cacheVersion : "none");
    EXPECT_EQ(Client::FileServerUrl(), c.url) << (c.cacheVersion ? c.cacheVersion : "none");
  }
}

// The chosen client.json brings the deployment's connection key with it, or Net would key every
// connection with the built-in one.
TEST_F(ResourceUpdateModuleTest, ChosenClientJsonSetsTheNetKey) {
  Files::DeleteRecursive(ResourceUpdateModule::DPath_Url());
  WriteCacheCopy("1.3.0");
  Files::WriteText(Cache("client.json"),
                   R"({"id":[1],"version":["1.3.0"],"urls":["http://cache/"],"net_key":["0102030405060708"]})");
  m_->ReadLocalVersinFile();
  EXPECT_EQ(m_->ClientVersionType(), Source::DPathNew);
  EXPECT_EQ(Client::NetKey, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  Client::NetKey = ClientConfig().NetKey;
}

// A start that takes the cache's client.json must also take the cache's manifest, or the loader starts
// with none and no script ever loads. The package's copy keeps the cache's manifest unread.
TEST_F(ResourceUpdateModuleTest, CacheClientJsonBringsTheCacheManifest) {
  for (bool cacheCopy : {false, true}) {
    Files::DeleteRecursive(ResourceUpdateModule::DPath_Url());
    if (cacheCopy) WriteCacheCopy("1.2.3.0");
    m_ = E().CreateObject("ResourceUpdateModule")->AddComponent<delivery_test::UpdateModuleAtRest>();
    m_->ReadLocalVersinFile();
    ASSERT_TRUE(m_->CheckIsSPathAB());
    m_->PreloadLocalManifest();
    EXPECT_EQ(m_->DPathABManifest() != nullptr, cacheCopy);
    AssetBundleModule::Initialize();
    EXPECT_TRUE(AssetBundleModule::GetInst()->AssetBundleManifestObject()) << cacheCopy;
  }
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
}

// A package without its client configuration keeps the defaults and says so to the player: each reader of
// the package copy shows its tips box, which has no buttons and closes on a tap of its background.
TEST_F(ResourceUpdateModuleTest, PackageWithoutClientConfig) {
  InstallMessageBox();
  Files::Delete(dir_.File("pkg/Android/lua_config_client"));
  struct Case {
    const char* reader;
    bool startUpChoice;  // ReadLocalVersinFile, else ReadSPathVersinFile
    const char* tips;
  };
  const Case cases[] = {
      {"ReadLocalVersinFile", true, "<color=red>SPath lua_config_client.orvo3d can't find</color>"},
      {"ReadSPathVersinFile", false, "<color=red>SPath lua_config_client can't find</color>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reader);
    log_.Clear();
    Client::SetClientVersionAndFileServerUrl("9.9.9", "u", "", 0, "", 1, 0);
    if (c.startUpChoice) m_->ReadLocalVersinFile();
    else m_->ReadSPathVersinFile();
    EXPECT_EQ(m_->ClientVersionType(), Source::None);
    EXPECT_EQ(Client::Version(), "9.9.9");
    EXPECT_TRUE(log_.Contains(c.tips));
    ASSERT_EQ(BoxText(), c.tips);
    UI_MessageBox_Update* box = UI_MessageBox_Manager::GetInst()->ShownBox();
    EXPECT_FALSE(box->btn_ok->ActiveSelf());
    EXPECT_FALSE(box->btn_cancel->ActiveSelf());
    ASSERT_TRUE(box->btn_bg->ActiveSelf());
    box->btn_bg->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_FALSE(UI_MessageBox_Manager::IsExist()) << "the background tap closes the box";
  }
}

// The read root of every bundle by mode, source and read lists.
TEST_F(ResourceUpdateModuleTest, ReadRootOfBundles) {
  std::string spath = ResourceUpdateModule::SPath_Url(), dpath = ResourceUpdateModule::DPath_Url();
  ResourceUpdateModule::DataLoadMode = Mode::ZipMode;
  EXPECT_EQ(m_->GetDataReadPath("Android"), dpath);
  EXPECT_EQ(m_->GetDataReadPath("solo"), dpath);

  ResourceUpdateModule::DataLoadMode = Mode::SPathABMode;
  struct Case {
    Source source;
    const char* root;
  } manifests[] = {{Source::SPathNew, "s"},
                   {Source::DPathNew, "d"},
                   {Source::ServerNew_SPath, "d"},
                   {Source::ServerNew_DPath, "d"},
                   {Source::None, "s"}};
  for (const Case& c : manifests) {
    m_->SetClientVersionType(c.source);
    EXPECT_EQ(m_->GetDataReadPath("Android"), c.root[0] == 's' ? spath : dpath);
    EXPECT_EQ(m_->GetDataReadPath("AndroidNew"), c.root[0] == 's' ? spath : dpath);
  }
  m_->m_LoadFromDPathABFileList = {"cached", "both"};
  m_->m_LoadFromSPathABFileList = {"both"};
  EXPECT_EQ(m_->GetDataReadPath("cached"), dpath);
  EXPECT_EQ(m_->GetDataReadPath("both"), spath);
  EXPECT_EQ(m_->GetDataReadPath("neither"), spath);

  AssetBundleModule::Initialize();
  AssetBundleModule::GetInst()->SetAssetBundleManifestObject(nullptr);
  EXPECT_EQ(m_->GetDataReadPath("solo"), "");
  EXPECT_TRUE(log_.Contains("[AssetBundleLoad]not load manifest:solo"));
}

// The cache writer writes whole files below the cache and refuses names that climb out of it.
TEST_F(ResourceUpdateModuleTest, CacheWriter) {
  std::vector<uint8_t> bytes(4097);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  ASSERT_TRUE(ResourceUpdateModule::SaveBytesToFile("sub/dir/big", bytes));
  EXPECT_EQ(Files::ReadBytes(Cache("sub/dir/big")), bytes);
  ASSERT_TRUE(ResourceUpdateModule::SaveBytesToFile("sub/dir/big", {1, 2}));
  EXPECT_EQ(Files::Size(Cache("sub/dir/big")), 2u) << "an existing file is truncated";
  EXPECT_GE(BundleLoadManager::GetABDownLoadTime("sub/dir/big"), 0);

  for (const char* bad : {"../escape", "/abs/path", "a/../../b", ""}) {
    EXPECT_FALSE(ResourceUpdateModule::SaveBytesToFile(bad, {1})) << bad;
  }
  EXPECT_FALSE(Files::Exists(ResourceUpdateModule::DPath_Url() + "escape"));

  // A write that cannot happen is reported, and what stood there stays.
  ASSERT_TRUE(Files::CreateDirectories(Cache("taken/inner")));
  EXPECT_FALSE(ResourceUpdateModule::SaveBytesToFile("taken", {1}));
  EXPECT_TRUE(log_.Contains("[SaveBytesToFile]cannot write"));
  EXPECT_TRUE(Files::IsDirectory(Cache("taken/inner")));
}

// Zip mode's first-run test: interrupted unzips and version changes run it again.
TEST_F(ResourceUpdateModuleTest, FirstRunTest) {
  auto& prefs = storage_.Prefs();
  E().App().versionCode = 3;
  m_->CheckLocalBundleVersion();
  EXPECT_TRUE(m_->CheckIsFirstRun()) << "no files_verify.txt";
  Files::WriteText(Cache("files_verify.txt"), "x");
  EXPECT_TRUE(m_->CheckIsFirstRun()) << "no saved version code";
  m_->SaveVersionCode();
  EXPECT_FALSE(m_->CheckIsFirstRun());
  Files::WriteText(Cache("content.zip"), "x");
  EXPECT_TRUE(m_->CheckIsFirstRun()) << "a zip copy left by an interrupted unzip";
  Files::Delete(Cache("content.zip"));
  prefs.SetString("VersionCodeOrBuildNumber", "2");
  EXPECT_TRUE(m_->CheckIsFirstRun());
  EXPECT_FALSE(Files::Exists(Cache("files_verify.txt"))) << "a different version code wipes the cache";
}

}  // namespace

namespace {

// Names in a file list are files below the cache: a climbing name is left out with an error.
TEST_F(ResourceUpdateModuleTest, FileListRefusesClimbingNames) {
  m_->ReadFileTxt("solo|10|00112233445566778899aabbccddeeff\n../../etc/passwd|5|ff\n/abs|1\nAndroid|3\n");
  EXPECT_EQ(m_->ABNameAndFileSizeList().size(), 2u);
  EXPECT_EQ(ResourceUpdateModule::m_ABNameAndMD5List.count("../../etc/passwd"), 0u);
  EXPECT_TRUE(log_.Contains("[ReadFileTxt]refused a name outside the cache: ../../etc/passwd"));
  EXPECT_TRUE(log_.Contains("[ReadFileTxt]refused a name outside the cache: /abs"));
}

}  // namespace

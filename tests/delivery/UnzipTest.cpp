#include "delivery/update/ResourceUpdateModule.h"

#include "engine/assets/BundleWriter.h"
#include "engine/storage/Preferences.h"
#include "frame/AppFacade.h"
#include "frame/LuaManager.h"
#include "frame/ManagerName.h"
#include "tests/delivery/DeliveryFixture.h"
#include "tests/support/RawZip.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using delivery_test::DeliveryFixture;
using engine::Files;

class UnzipTest : public DeliveryFixture {
 protected:
  void SetUp() override {
    InstallMessageBox();
    Write("config/client/client.json", R"({"id":[1],"version":["1.2.3.0"],"urls":["http://package/"]})");
    Write("bundles/leaf/leaf.txt", "leaf");
    m_ = E().CreateObject("ResourceUpdateModule")->AddComponent<delivery_test::UpdateModuleAtRest>();
    m_->CheckLocalBundleVersion();
  }
  std::string Cache(const std::string& name) {
    return ResourceUpdateModule::DPath_Url_WithPlatformNameWithBackSlant() + name;
  }
  // A package archive of the given entries, listed in zipinfo.txt with `count`.
  void PackageZip(const std::vector<std::pair<std::string, std::string>>& entries, int count) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (const auto& [name, text] : entries) files.emplace_back(name, std::vector<uint8_t>(text.begin(), text.end()));
    auto zip = engine::WriteZip(files);
    ASSERT_TRUE(zip);
    ASSERT_TRUE(Files::WriteBytes(dir_.File("pkg/Android/big.zip"), zip->data(), zip->size()));
    ASSERT_TRUE(Files::WriteText(dir_.File("pkg/Android/zipinfo.txt"), std::to_string(count) + "\n0\nbig.zip\n"));
  }
  // The package archive of hand-written entries (their stated sizes chosen by the test).
  void PackageRawZip(const std::vector<testing_support::RawZipEntry>& entries) {
    auto zip = testing_support::RawZip(entries);
    ASSERT_TRUE(Files::WriteBytes(dir_.File("pkg/Android/big.zip"), zip.data(), zip.size()));
    ASSERT_TRUE(
        Files::WriteText(dir_.File("pkg/Android/zipinfo.txt"), std::to_string(entries.size()) + "\n0\nbig.zip\n"));
  }
  // Runs the unzip to its end (also a second one on the same module); the frames it took.
  int Unzip() {
    auto ended = std::make_shared<bool>(false);
    m_->StartRoutine([](ResourceUpdateModule* m, std::shared_ptr<bool> done) -> engine::Routine {
      co_await m->UnZipAllFilesToDPath();
      *done = true;
    }(m_, ended));
    int frames = 1;
    while (!*ended && frames < 1000) {
      Step();
      ++frames;
    }
    return frames;
  }
  bool VersionCodeSaved() { return storage_.Prefs().HasKey("VersionCodeOrBuildNumber"); }

  ResourceUpdateModule* m_ = nullptr;
};

// Guards the reader of zipinfo.txt: a count of 0 stops the reading, unparsable numbers are logged.
TEST_F(UnzipTest, ZipInfoLines) {
  struct Case {
    const char* text;
    int count;
    int64_t size;
    size_t names;
    const char* logged;
  };
  const Case cases[] = {{"0\n99\na.zip\n", 0, 0, 0, ""},
                        {"1\n12\na.zip\n", 1, 12, 1, ""},
                        {"x\n12\na.zip\n", 0, 0, 0, "Read zipInfoFile Error 0"},
                        {"3\nbig\na.zip\r\nb.zip\n\n", 3, 0, 2, "Read zipInfoFile Error 1"}};
  for (const Case& c : cases) {
    log_.Clear();
    int count = -1;
    int64_t size = -1;
    std::vector<std::string> names;
    ResourceUpdateModule::ReadZipInfoFile(c.text, count, size, names);
    EXPECT_EQ(count, c.count) << c.text;
    EXPECT_EQ(size, c.size) << c.text;
    EXPECT_EQ(names.size(), c.names) << c.text;
    if (*c.logged) {
      EXPECT_TRUE(log_.Contains(c.logged)) << c.text;
    }
  }
}

// Guards the per-frame quota and the bookkeeping: 45 entries take three frames with the progress shown, a
// folder entry makes its folder, an old file is overwritten, and a whole unzip saves the version code and a
// verify list of the digests measured while writing.
TEST_F(UnzipTest, UnpacksTwentyEntriesAFrame) {
  std::vector<std::pair<std::string, std::string>> entries = {{"sub/", ""}, {"sub/deep.txt", "deep"}};
  for (int i = 0; i < 43; ++i) entries.emplace_back("f" + std::to_string(i), "file " + std::to_string(i));
  PackageZip(entries, 80);
  ASSERT_TRUE(Files::WriteText(Cache("f0"), "old content"));
  EXPECT_EQ(Unzip(), 3);
  EXPECT_EQ(ResourceUpdateModule::unzipFileCnt, 45);
  EXPECT_EQ(Files::ReadText(Cache("f0")), "file 0");
  EXPECT_EQ(Files::ReadText(Cache("sub/deep.txt")), "deep");
  EXPECT_TRUE(VersionCodeSaved());
  std::string verify = Files::ReadText(Cache("files_verify.txt")).value_or("");
  EXPECT_NE(verify.find("sub/deep.txt|4|" + engine::Hash128::Md5("deep", 4).ToString()), std::string::npos);
  EXPECT_FALSE(m_->IsMiniClient());
}

// Guards the first run against archives that would write outside the cache: names that climb out or are
// absolute, and a folder that is a link to elsewhere, are refused; the rest is unpacked but the version
// code and verify list stay unsaved, so the next start unpacks again.
TEST_F(UnzipTest, RefusesEntriesThatLeaveTheCache) {
  namespace fs = std::filesystem;
  Files::CreateDirectories(dir_.File("outside"));
  Files::CreateDirectories(ResourceUpdateModule::DPath_Url_WithPlatformName());
  fs::create_directory_symlink(dir_.File("outside"), Cache("linked"));
  PackageZip({{"../evil", "x"}, {"/abs", "x"}, {"a/../../evil2", "x"}, {"linked/x", "x"}, {"good", "good"}}, 5);
  Unzip();
  EXPECT_EQ(Files::ReadText(Cache("good")), "good");
  EXPECT_FALSE(Files::Exists(ResourceUpdateModule::DPath_Url_WithPlatformName() + "/../evil"));
  EXPECT_FALSE(Files::Exists(dir_.File("outside/x")));
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "refused the entry"), 4);
  EXPECT_FALSE(VersionCodeSaved());
  EXPECT_FALSE(Files::Exists(Cache("files_verify.txt")));
  EXPECT_TRUE(m_->CheckIsFirstRun());
}

// Guards the missing and the damaged archive: the box asks for a new download (or the damage is logged),
// the unzip reports finished, and nothing marks the first run as done.
TEST_F(UnzipTest, MissingOrDamagedArchive) {
  ASSERT_TRUE(Files::WriteText(dir_.File("pkg/Android/zipinfo.txt"), "3\n0\nnone.zip\n"));
  Unzip();
  EXPECT_TRUE(m_->UnZipABFilesOk());
  EXPECT_NE(BoxText(), "");
  EXPECT_FALSE(VersionCodeSaved());

  PackageZip({{"a", "aaaa"}}, 2);
  auto bytes = *Files::ReadBytes(dir_.File("pkg/Android/big.zip"));
  bytes[bytes.size() / 2] ^= 0xff;
  Files::WriteBytes(dir_.File("pkg/Android/big.zip"), bytes.data(), bytes.size());
  Unzip();
  EXPECT_FALSE(VersionCodeSaved());
  EXPECT_FALSE(Files::Exists(Cache("files_verify.txt")));
}

// Guards the first run against archives whose entries lie about their size: an entry is stopped at the size
// its header states (a few bytes stated, a mebibyte inside) and refused as damaged, as is one that ends short;
// nothing of it stays, the honest entries beside it are written, and the first run is not marked done.
TEST_F(UnzipTest, EntriesStopAtTheirStatedSize) {
  struct Case {
    const char* why;
    size_t content;
    uint32_t stated;
    uint16_t method;
    const char* logged;
  };
  const Case cases[] = {
      {"deflated, inflates past its size", 1 << 20, 10, 8, "inflates past the 10 bytes its entry states"},
      {"deflated, one byte over", 11, 10, 8, "inflates past the 10 bytes its entry states"},
      {"deflated, ends short", 10, 100, 8, "is damaged"},
      {"stored, ends short", 10, 11, 0, "is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    log_.Clear();
    Files::DeleteRecursive(ResourceUpdateModule::DPath_Url_WithPlatformName());
    storage_.Prefs().DeleteKey("VersionCodeOrBuildNumber");
    PackageRawZip(
        {{"honest", 8, {'o', 'k'}}, {"liar", c.method, std::vector<uint8_t>(c.content, 'a'), false, c.stated}});
    Unzip();
    EXPECT_EQ(Files::ReadText(Cache("honest")), "ok");
    EXPECT_FALSE(Files::Exists(Cache("liar"))) << "nothing of a damaged entry stays";
    EXPECT_TRUE(log_.Contains(c.logged));
    EXPECT_FALSE(VersionCodeSaved());
  }
  // An honest entry of the same bytes is written whole.
  PackageRawZip({{"whole", 8, std::vector<uint8_t>(1 << 20, 'a')}});
  Unzip();
  EXPECT_EQ(Files::Size(Cache("whole")), uint64_t{1} << 20);
  EXPECT_TRUE(VersionCodeSaved());
}

// Guards the unzip's collections: the runtime is asked to collect whenever the running entry count reaches a
// multiple of 1,000 at the end of a frame's quota (the script state's full collection, here seen through a
// weak table with the state's own collector stopped), and not before.
TEST_F(UnzipTest, CollectsEveryThousandEntries) {
  E().CreateObject(ManagerName::Game);
  auto* lua = AppFacade::Instance().AddManager<LuaManager>(ManagerName::Lua);
  ASSERT_TRUE(lua);
  lua->lua = std::make_unique<engine::LuaState>();
  struct Case {
    int entries;
    bool collected;
  };
  for (const Case& c : {Case{999, false}, Case{1000, true}}) {
    SCOPED_TRACE(c.entries);
    lua->lua->DoString("collectgarbage('stop') weak = setmetatable({}, {__mode = 'v'}) weak[1] = {}");
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < c.entries; ++i) entries.emplace_back("e" + std::to_string(i), "");
    PackageZip(entries, c.entries);
    Unzip();
    EXPECT_EQ(ResourceUpdateModule::unzipFileCnt, c.entries);
    EXPECT_NO_THROW(lua->lua->DoString(c.collected ? "assert(weak[1] == nil, 'not collected')"
                                                   : "assert(weak[1] ~= nil, 'collected too early')"));
  }
}

// Guards the verify list across an unzip cut short: a list left from before the first run must not vouch
// for a file the unzip overwrote (here with bytes of the same size), on disk or in memory.
TEST_F(UnzipTest, AnEarlierVerifyListVouchesForNothingTheUnzipWrites) {
  ASSERT_TRUE(Files::WriteText(Cache("f0"), "old content"));
  const std::string oldLine = "f0|11|" + engine::Hash128::Md5("old content", 11).ToString() + "\n";
  ASSERT_TRUE(Files::WriteText(Cache("files_verify.txt"), oldLine));
  m_->ReadFileTxtVerify();
  ASSERT_TRUE(ResourceUpdateModule::m_ABNameAndMD5List_Verify.count("f0"));
  PackageZip({{"f0", "new content"}}, 2);
  ASSERT_TRUE(Files::WriteText(dir_.File("pkg/Android/zipinfo.txt"), "2\n0\nbig.zip\nmissing.zip\n"));
  Unzip();
  EXPECT_EQ(Files::ReadText(Cache("f0")), "new content");
  EXPECT_FALSE(VersionCodeSaved());
  EXPECT_EQ(Files::ReadText(Cache("files_verify.txt")).value_or("").find("f0|"), std::string::npos);
  EXPECT_FALSE(ResourceUpdateModule::m_ABNameAndMD5List_Verify.count("f0"));
}

// Guards the packer's zip mode against the client: a packed zip package unpacks into a cache whose lists
// and client configuration check out, and a count of 1 marks a mini client.
TEST_F(UnzipTest, PackedZipPackageUnpacksIntoAUsableCache) {
  Pack(true);
  Unzip();
  EXPECT_TRUE(VersionCodeSaved());
  EXPECT_FALSE(m_->CheckIsFirstRun());
  ResourceUpdateModule::DataLoadMode = ResourceUpdateModule::DataLoadModeEnum::ZipMode;
  m_->ReadDPathVersinFile();
  EXPECT_EQ(m_->ClientVersionType(), ResourceUpdateModule::ClientVersionNewType::DPathNew);
  EXPECT_TRUE(ResourceUpdateModule::CheckABFileExistAndMD5("leaf", true, false, false));

  PackageZip({{"a", "a"}}, 1);
  Unzip();
  EXPECT_TRUE(m_->IsMiniClient());
}

}  // namespace

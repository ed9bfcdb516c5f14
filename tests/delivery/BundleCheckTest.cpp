#include "delivery/update/ResourceUpdateModule.h"

#include "delivery/config/NoticeConfig.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/BundleWriter.h"
#include "tests/delivery/DeliveryFixture.h"

#include <gtest/gtest.h>

namespace {

using delivery_test::DeliveryFixture;
using engine::Files;
using Source = ResourceUpdateModule::ClientVersionNewType;

std::string md5(const std::string& text) { return engine::Hash128::Md5(text.data(), text.size()).ToString(); }

// The standard tree packed in bundle mode, the update module on it and the loader started on the package
// manifest; the test then puts a "server" manifest and lists in place.
class BundleCheckTest : public DeliveryFixture {
 protected:
  void SetUp() override {
    WriteStandardTree();
    Pack();
    StartLoader();
  }
  std::string Cache(const std::string& name) {
    return ResourceUpdateModule::DPath_Url_WithPlatformNameWithBackSlant() + name;
  }
  // The loader's manifest: the package's with the hashes given replaced.
  std::shared_ptr<engine::AssetBundleManifest> ServerManifest(const std::map<std::string, std::string>& changed) {
    std::vector<engine::AssetBundleManifest::Entry> entries;
    for (const auto& name : update_->SPathABManifest()->GetAllAssetBundles()) {
      engine::Hash128 hash = update_->SPathABManifest()->GetAssetBundleHash(name);
      if (auto it = changed.find(name); it != changed.end()) hash = engine::Hash128::Md5(it->second.data(), 4);
      entries.push_back({name, hash, {}});
    }
    auto manifest = std::make_shared<engine::AssetBundleManifest>(std::move(entries));
    AssetBundleModule::GetInst()->SetAssetBundleManifestObject(manifest);
    return manifest;
  }
  // The cache's manifest bundle holding `manifest`, loaded as the cache's hashes.
  void CacheManifest(const engine::AssetBundleManifest& manifest) {
    engine::BundleWriter writer("Android", false);
    std::string json = manifest.ToJson();
    writer.Add(engine::AssetBundleManifest::kAssetName, engine::AssetType::Manifest,
               std::vector<uint8_t>(json.begin(), json.end()));
    auto bytes = writer.Finish();
    ASSERT_TRUE(bytes && Files::WriteBytes(Cache("Android"), bytes->data(), bytes->size()));
    ASSERT_TRUE(update_->LoadDPathABManifestFile());
  }
  // files.txt in the cache, checked, with these lines.
  void Lists(const std::string& lines) {
    ASSERT_TRUE(Files::WriteText(Cache("files.txt"), lines));
    update_->ReadFileTxt("");
    update_->ReadFileTxtMD5AndCheck(md5(lines));
    ASSERT_TRUE(update_->CheckFileTxtMD5Ok());
  }
  static std::string Line(const std::string& name, const std::string& content) {
    return name + "|" + std::to_string(content.size()) + "|" + md5(content) + "\n";
  }
};

// Guards the bundle-mode diff: an unchanged bundle stays with the package, a changed one whose cached copy
// already matches the new lists is read from the cache (never the package's stale copy) without a download,
// and a changed one without a good cached copy is downloaded with its listed size.
TEST_F(BundleCheckTest, DiffSortsEveryBundle) {
  update_->SetClientVersionType(Source::ServerNew_SPath);
  ServerManifest({{"ui_a", "new!"}, {"leaf", "new!"}});
  ASSERT_TRUE(Files::WriteText(Cache("leaf"), "leaf v2"));
  Lists(Line("ui_a", "ui_a v2") + Line("leaf", "leaf v2"));
  update_->CheckLocalPathABFileList();
  update_->CheckPatchABFileDiff();
  EXPECT_EQ(update_->PatchABFileDiffList(), std::vector<std::string>{"ui_a"});
  EXPECT_EQ(update_->NeedDownLoadAllSize(), 7);
  EXPECT_TRUE(update_->IsContinueDownloadABFile()) << "under 1 MiB the download begins at once";
  EXPECT_TRUE(update_->CheckCanLoadFromDPath("leaf"));
  EXPECT_FALSE(update_->CheckCanLoadFromSPath("leaf"));
  EXPECT_TRUE(update_->CheckCanLoadFromSPath("common"));
  EXPECT_FALSE(update_->CheckCanLoadFromDPath("common"));
  update_->SetPatchFileListToDPath();
  EXPECT_TRUE(update_->CheckCanLoadFromDPath("ui_a"));
  EXPECT_TRUE(update_->PatchABFileDiffList().empty());
}

// Guards the check of cached copies: one whose hash matches but whose bytes do not is listed as cannot-find
// and then downloaded, instead of being read.
TEST_F(BundleCheckTest, DamagedCachedCopyIsFetchedAgain) {
  update_->SetClientVersionType(Source::DPathNew);
  CacheManifest(*ServerManifest({{"leaf", "new!"}}));
  ASSERT_TRUE(Files::WriteText(Cache("leaf"), "damaged"));
  Lists(Line("leaf", "leaf v2"));
  update_->CheckLocalPathABFileList();
  EXPECT_TRUE(update_->CheckCannotFindABPath("leaf"));
  EXPECT_FALSE(update_->CheckCanLoadFromDPath("leaf"));
  update_->CheckPatchABFileDiff();
  EXPECT_EQ(update_->PatchABFileDiffList(), std::vector<std::string>{"leaf"});
}

// Guards the size threshold of the notice: 1,048,575 bytes begin at once, 1,048,576 wait for the update
// notice when the group has one, and begin at once without one.
TEST_F(BundleCheckTest, OneMebibyteAsksFirstWhenThereIsANotice) {
  update_->SetClientVersionType(Source::ServerNew_SPath);
  ServerManifest({{"ui_a", "new!"}});
  auto listed = [](int size) { return "ui_a|" + std::to_string(size) + "|" + md5("x") + "\n"; };
  Files::WriteText(dir_.File("notice.json"), R"([{"type": 2, "show": 1, "title": "update"}])");
  ASSERT_TRUE(NoticeConfig::Instance().Load(dir_.File("notice.json")));
  struct Case {
    int size;
    bool notice;
    bool begins;
  };
  for (const Case& c : {Case{1048575, true, true}, Case{1048576, true, false}, Case{1048576, false, true}}) {
    if (!c.notice) NoticeConfig::Instance().Clear();
    Lists(listed(c.size));
    update_->CheckPatchABFileDiff();
    EXPECT_EQ(update_->NeedDownLoadAllSize(), c.size);
    EXPECT_EQ(update_->IsContinueDownloadABFile(), c.begins) << c.size << " " << c.notice;
  }
}

// Guards the commit: without a current manifest the successor becomes it; with one it is replaced and no
// backup stays; client.jsonNew goes only with a saved server manifest.
TEST_F(BundleCheckTest, CommitMovesTheWaitingFilesIntoPlace) {
  ASSERT_TRUE(Files::WriteText(Cache("client.jsonNew"), "new config"));
  EXPECT_TRUE(ResourceUpdateModule::RefreshDPathManifestFileAndClientJson());
  EXPECT_FALSE(Files::Exists(Cache("client.json"))) << "no manifest saved: nothing is committed";

  update_->SetClientVersionType(Source::ServerNew_DPath);
  std::string name;
  ASSERT_TRUE(ResourceUpdateModule::SaveNetAssetBundleManifestToCache({'m', '1'}, name));
  EXPECT_EQ(name, "AndroidNew");
  EXPECT_TRUE(ResourceUpdateModule::RefreshDPathManifestFileAndClientJson());
  EXPECT_EQ(Files::ReadText(Cache("Android")), "m1");
  EXPECT_EQ(Files::ReadText(Cache("client.json")), "new config");
  EXPECT_FALSE(Files::Exists(Cache("client.jsonNew")));

  ASSERT_TRUE(ResourceUpdateModule::SaveNetAssetBundleManifestToCache({'m', '2'}, name));
  EXPECT_TRUE(ResourceUpdateModule::RefreshDPathManifestFileAndClientJson());
  EXPECT_EQ(Files::ReadText(Cache("Android")), "m2");
  for (const char* gone : {"AndroidNew", "AndroidBack", "CommitMark"}) EXPECT_FALSE(Files::Exists(Cache(gone)));

  update_->SetClientVersionType(Source::DPathNew);
  ASSERT_TRUE(ResourceUpdateModule::SaveNetAssetBundleManifestToCache({'m', '3'}, name));
  EXPECT_EQ(name, "") << "a mode on the local manifest keeps no server manifest";
  EXPECT_FALSE(Files::Exists(Cache("AndroidNew")));
}

// Guards the recovery: a commit mark left by a kill finishes the commit at the next start; without the mark
// a waiting manifest from an unfinished patch stays waiting.
TEST_F(BundleCheckTest, AnInterruptedCommitIsFinishedAtTheNextStart) {
  ASSERT_TRUE(Files::WriteText(Cache("Android"), "old"));
  ASSERT_TRUE(Files::WriteText(Cache("AndroidNew"), "new"));
  ASSERT_TRUE(Files::WriteText(Cache("client.json"), "old config"));
  ASSERT_TRUE(Files::WriteText(Cache("client.jsonNew"), "new config"));
  ResourceUpdateModule::FinishInterruptedCommit();
  EXPECT_EQ(Files::ReadText(Cache("Android")), "old");

  ASSERT_TRUE(Files::WriteText(Cache("CommitMark"), "commit\n"));
  ResourceUpdateModule::FinishInterruptedCommit();
  EXPECT_EQ(Files::ReadText(Cache("Android")), "new");
  EXPECT_EQ(Files::ReadText(Cache("client.json")), "new config");
  for (const char* gone : {"AndroidNew", "client.jsonNew", "CommitMark"}) EXPECT_FALSE(Files::Exists(Cache(gone)));
}

// Guards the download base: "file://" before an absolute path, one "/" and the platform folder after.
TEST_F(BundleCheckTest, DownloadBase) {
  const std::pair<const char*, const char*> cases[] = {{"/data/pkg", "file:///data/pkg/Android/"},
                                                       {"http://127.0.0.1:8000/g/", "http://127.0.0.1:8000/g/Android/"},
                                                       {"http://127.0.0.1:8000/g", "http://127.0.0.1:8000/g/Android/"}};
  for (const auto& [source, base] : cases) {
    AssetBundleModule::SetSourceAssetBundleURL(source);
    EXPECT_EQ(AssetBundleModule::BaseDownloadingURL(), base);
  }
}

// Guards the queue's bookkeeping: a name is "in the download list" (true) unless it is pending, and a second
// request for a pending name joins it instead of starting another.
TEST_F(BundleCheckTest, PendingDownloads) {
  AssetBundleModule& loader = *AssetBundleModule::GetInst();
  AssetBundleModule::SetSourceAssetBundleURL(dir_.File("nowhere"));
  EXPECT_TRUE(loader.IsInDownLoadList("leaf")) << "never requested";
  loader.DownLoadAssetBundle("leaf", nullptr);
  loader.DownLoadAssetBundle("leaf", nullptr);
  EXPECT_FALSE(loader.IsInDownLoadList("leaf"));
  EXPECT_EQ(loader.GetDownLoadFileInfo("ui_a"), 0.f);
  loader.AssetBundleModuleReset();
  EXPECT_TRUE(loader.IsInDownLoadList("leaf")) << "a reset cancels the pending downloads";
}

}  // namespace

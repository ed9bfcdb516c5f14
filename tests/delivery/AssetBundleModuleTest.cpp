#include "delivery/bundles/AssetBundleModule.h"

#include "delivery/bundles/AssetBundleModuleLoader.h"
#include "frame/ResourceManager.h"
#include "tests/delivery/DeliveryFixture.h"

#include <gtest/gtest.h>

namespace {

using delivery_test::DeliveryFixture;
using engine::LogLevel;

class AssetBundleModuleTest : public DeliveryFixture {
 protected:
  void SetUp() override {
    WriteStandardTree();
    Pack();
    Step();
    m_ = &StartLoader();
  }

  // Requests `bundle` under `key` and counts the callbacks.
  void Request(const std::string& bundle, const std::string& key, LoadedABType type, int* called = nullptr) {
    m_->LoadAssetBundle(bundle, key, type, [called](LoadedAB* lab) {
      if (called && lab) ++*called;
    });
  }
  LoadedAB* Loaded(const std::string& name) { return m_->GetLoadedAssetBundle(name, ""); }
  int Keys(const std::string& name, const std::string& key) {
    LoadedAB* lab = m_->GetLoadedAssetBundle(name, "");
    return lab ? static_cast<int>(std::count(lab->m_kDependenciesBy.begin(), lab->m_kDependenciesBy.end(), key)) : -1;
  }

  AssetBundleModule* m_ = nullptr;
};

// Dependencies must be loaded before their dependant completes, however late they finish.
TEST_F(AssetBundleModuleTest, DependenciesCompleteFirst) {
  latency_["leaf"] = 3;
  std::vector<std::string> order;
  m_->LoadAssetBundle("ui_a", AssetBundleModule::RootReference, LoadedABType::UNLOAD_BY_DEPENDENCES,
                      [&](LoadedAB* lab) { order.push_back(lab->name); });
  m_->LoadAssetBundle("leaf", "watch", LoadedABType::UNLOAD_BY_DEPENDENCES,
                      [&](LoadedAB* lab) { order.push_back(lab->name); });
  Step();
  EXPECT_TRUE(order.empty()) << "ui_a waits for common, which waits for leaf";
  EXPECT_TRUE(m_->IsLoadingAB());
  Steps(3);
  EXPECT_EQ(order, (std::vector<std::string>{"leaf", "ui_a"}));
  EXPECT_EQ(Keys("leaf", "common"), 1) << "a dependency is held by its dependant's name";
  EXPECT_EQ(Keys("common", "ui_a"), 1);
  EXPECT_FALSE(m_->IsLoadingAB());
}

// Two requests for one absent bundle make one engine load; the second key comes with the load.
TEST_F(AssetBundleModuleTest, ConcurrentRequestsShareOneLoad) {
  int first = 0, second = 0;
  Request("solo", AssetBundleModule::RootReference, LoadedABType::UNLOAD_BY_DEPENDENCES, &first);
  Request("solo", "other", LoadedABType::RESIDENT, &second);
  Step();
  EXPECT_EQ(Opened("solo"), 1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  LoadedAB* lab = Loaded("solo");
  ASSERT_TRUE(lab);
  EXPECT_EQ(lab->Type, LoadedABType::UNLOAD_BY_DEPENDENCES) << "the second request's hold type is ignored";
  EXPECT_EQ(Keys("solo", "other"), 1);

  // A request for a loaded bundle calls back before the request returns.
  int third = 0;
  Request("solo", "third", LoadedABType::UNLOAD_BY_DEPENDENCES, &third);
  EXPECT_EQ(third, 1);
  EXPECT_EQ(Opened("solo"), 1);
}

// The root key counts; ordinary keys occur once per add; a release that empties the list unloads.
TEST_F(AssetBundleModuleTest, KeyCountingWithRootAndPool) {
  Scheduler().SetCollecting(true);
  Request("solo", "", LoadedABType::UNLOAD_BY_DEPENDENCES);
  Step();
  Request("solo", AssetBundleModule::RootReference, LoadedABType::UNLOAD_BY_DEPENDENCES);
  m_->GetLoadedAssetBundle("solo", "_Pool");
  m_->GetLoadedAssetBundle("solo", "_Pool");
  EXPECT_EQ(log_.Count(LogLevel::Error, "[AddDependenciesBy]_sDependenciesBy is empty:solo"), 1);
  EXPECT_EQ(log_.Count(LogLevel::Error,
                       "[AddDependenciesBy]already have this dependencies by, bundle:solo, dependencies by:_Pool"),
            1);
  EXPECT_EQ(Loaded("solo")->m_iRootReferenceCount, 1) << "the empty key of LoadAssetBundle is no root request";
  EXPECT_EQ(Keys("solo", "_Pool"), 2);

  m_->ReleaseResource("solo", "");
  EXPECT_EQ(Keys("solo", AssetBundleModule::RootReference), 0);
  m_->ReleaseResource("solo", "_Pool");
  ASSERT_TRUE(Loaded("solo"));
  m_->ReleaseResource("solo", "never");
  EXPECT_EQ(
      log_.Count(LogLevel::Error, "[RemoveDependecciesBy]no this dependencies by, bundle:solo, dependencies by:never"),
      1);
  ASSERT_TRUE(Loaded("solo"));
  m_->ReleaseResource("solo", "_Pool");
  EXPECT_FALSE(Loaded("solo")) << "immediate mode in a collecting switch unloads at once";
}

// Root releases beyond the requests drive the counter below zero and drop the root key.
TEST_F(AssetBundleModuleTest, RootCounterIsNotClamped) {
  Scheduler().SetCollecting(true);
  m_->LoadAssetBundleAsync("solo", "", LoadedABType::UNLOAD_BY_DEPENDENCES, nullptr, "");
  m_->LoadAssetBundleAsync("solo", "", LoadedABType::UNLOAD_BY_DEPENDENCES, nullptr, "");
  Request("solo", "keep", LoadedABType::UNLOAD_BY_DEPENDENCES);
  Step();
  EXPECT_EQ(Loaded("solo")->m_iRootReferenceCount, 2);
  m_->ReleaseResource("solo", "");
  EXPECT_EQ(Keys("solo", AssetBundleModule::RootReference), 1);
  m_->ReleaseResource("solo", "");
  m_->ReleaseResource("solo", "");
  EXPECT_EQ(Loaded("solo")->m_iRootReferenceCount, -1);
  m_->LoadAssetBundleAsync("solo", "", LoadedABType::UNLOAD_BY_DEPENDENCES, nullptr, "");
  EXPECT_EQ(Keys("solo", AssetBundleModule::RootReference), 1);
  m_->ReleaseResource("solo", "");
  EXPECT_EQ(Keys("solo", AssetBundleModule::RootReference), 0) << "a release at zero or below drops the root key";
}

// RESIDENT bundles ignore keys and survive scene switches; RELEASE_ROOT bundles lose the root at the next one.
TEST_F(AssetBundleModuleTest, ResidentAndReleaseRootOnChangeScene) {
  Scheduler().SetCollecting(true);
  Request("solo", "", LoadedABType::RESIDENT);
  Step();
  LoadedAB* solo = Loaded("solo");
  ASSERT_TRUE(solo);
  EXPECT_TRUE(solo->m_kDependenciesBy.empty());
  EXPECT_EQ(solo->m_kObjects.size(), 2u) << "a resident bundle caches all its assets when it loads";
  m_->ReleaseResource("solo", "");
  m_->ReleaseDependenceOnChangeScene();
  m_->CheckDelayRemoveAB();
  EXPECT_TRUE(Loaded("solo"));

  Request("leaf", AssetBundleModule::RootReference, LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE);
  Request("shaders", "k", LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE);
  Step();
  EXPECT_EQ(Loaded("leaf")->m_iRootReferenceCount, 0) << "root requests do not count on it";
  m_->ReleaseResource("leaf", "");
  EXPECT_TRUE(Loaded("leaf")) << "root releases are ignored";
  EXPECT_EQ(Keys("shaders", AssetBundleModule::RootReference), 1) << "the root key comes with its first key";

  m_->ReleaseDependenceOnChangeScene();
  EXPECT_FALSE(Loaded("leaf"));
  ASSERT_TRUE(Loaded("shaders")) << "its other key still holds it";
  EXPECT_EQ(Loaded("shaders")->Type, LoadedABType::UNLOAD_BY_DEPENDENCES);

  // A resident bundle reached by a RELEASE_ROOT request becomes that type and goes at the next switch.
  Request("solo", AssetBundleModule::RootReference, LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE);
  EXPECT_EQ(Loaded("solo")->Type, LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE);
  m_->ReleaseDependenceOnChangeScene();
  EXPECT_FALSE(Loaded("solo"));
}

// Outside collecting switches and in DELAY mode keyless bundles wait at least 15 s for a collecting switch.
TEST_F(AssetBundleModuleTest, DelayedRelease) {
  Request("ui_a", AssetBundleModule::RootReference, LoadedABType::UNLOAD_BY_DEPENDENCES);
  Step();
  m_->ReleaseResource("ui_a", "");
  ASSERT_TRUE(Loaded("ui_a")) << "no scene switch: it waits in the delay list";
  EXPECT_TRUE(m_->CheckInDelayRemoveList(Loaded("ui_a")));

  Scheduler().SetCollecting(true);
  Step(10);
  m_->CheckDelayRemoveAB();
  EXPECT_TRUE(Loaded("ui_a")) << "not due before 15 s";
  Step(5.1);
  m_->CheckDelayRemoveAB();
  EXPECT_FALSE(Loaded("ui_a"));
  EXPECT_FALSE(Loaded("common")) << "its dependency, held only by it, goes in the same collecting call";
  EXPECT_FALSE(Loaded("leaf"));

  // In DELAY mode even a collecting switch only puts the bundle in the list; a request takes it back.
  AssetBundleModule::ReleaseMode = AssetBundleReleaseMode::DELAY;
  Request("solo", AssetBundleModule::RootReference, LoadedABType::UNLOAD_BY_DEPENDENCES);
  Step();
  m_->ReleaseResource("solo", "");
  ASSERT_TRUE(Loaded("solo"));
  Step(16);
  Request("solo", AssetBundleModule::RootReference, LoadedABType::UNLOAD_BY_DEPENDENCES);
  m_->CheckDelayRemoveAB();
  ASSERT_TRUE(Loaded("solo")) << "held again: the check only takes it off the list";
  EXPECT_FALSE(m_->CheckInDelayRemoveList(Loaded("solo")));
  EXPECT_EQ(Opened("solo"), 1) << "re-held without a new engine load";
}

// High-memory devices always delay their releases.
TEST_F(AssetBundleModuleTest, ReleaseModeFollowsTheMemoryLevel) {
  EXPECT_EQ(AssetBundleModule::ReleaseMode, AssetBundleReleaseMode::IMMEDIATELY);
  engine::Device::Info().systemMemorySize = 4096;
  AssetBundleModule::Initialize();
  EXPECT_EQ(AssetBundleModule::ReleaseMode, AssetBundleReleaseMode::DELAY);
}

// A bundle that holds scenes goes as soon as its last key goes, in either mode.
TEST_F(AssetBundleModuleTest, SceneBundlesUnloadAtOnce) {
  AssetBundleModule::ReleaseMode = AssetBundleReleaseMode::DELAY;
  bool called = false;
  m_->LoadSceneAsync("Scenes_Town", [&] { called = true; });
  Step();
  EXPECT_TRUE(called);
  ASSERT_TRUE(Loaded("scenes_town"));
  m_->ReleaseResource("Scenes_Town", "");
  EXPECT_FALSE(Loaded("scenes_town"));
}

// The listener runs once when the last load ends; nothing is kept while nothing loads.
TEST_F(AssetBundleModuleTest, LoadFinishedListener) {
  int runs = 0;
  EXPECT_FALSE(m_->CheckAndListenLoadFinish([&] { ++runs; }));
  Request("ui_a", "k", LoadedABType::UNLOAD_BY_DEPENDENCES);
  int replaced = 0;
  EXPECT_TRUE(m_->CheckAndListenLoadFinish([&] { ++replaced; }));
  EXPECT_TRUE(m_->CheckAndListenLoadFinish([&] {
    ++runs;
    m_->CheckAndListenLoadFinish([&] { runs += 100; });
  }));
  Step();
  Step();
  EXPECT_EQ(replaced, 0);
  EXPECT_EQ(runs, 1) << "an action stored while the stored one runs is cleared and never runs";
}

// A reset drops pending loads without calling them and unloads everything, resident bundles too.
TEST_F(AssetBundleModuleTest, ResetDropsEverything) {
  Request("solo", "", LoadedABType::RESIDENT);
  Step();
  m_->SetConfigVariantName("x");
  int called = 0;
  Request("ui_a", "k", LoadedABType::UNLOAD_BY_DEPENDENCES, &called);
  m_->AssetBundleModuleReset();
  Steps(2);
  EXPECT_EQ(called, 0);
  EXPECT_FALSE(Loaded("solo"));
  EXPECT_FALSE(m_->IsLoadingAB());
  EXPECT_EQ(m_->ConfigVariantName(), "");
  EXPECT_EQ(m_->DefaultConfigVariantName(), "main");
}

// Synchronous reads need their bundle loaded: otherwise the error names the bundle and the asset.
TEST_F(AssetBundleModuleTest, SyncReadsNeedPreloadedBundles) {
  EXPECT_EQ(m_->LoadLua("Base/Game_C"), std::nullopt);
  EXPECT_TRUE(log_.Contains("[LoadAssetBundleSync]must preload before use this method:lua_base,Game_C.lua.bytes"));
  EXPECT_EQ(m_->LoadPrefabSync("UI_A", "_Pool"), nullptr);
  EXPECT_TRUE(log_.Contains("[LoadAssetBundleSync]must preload before use this method:ui_a,UI_A"));

  Request("lua_base", "", LoadedABType::RESIDENT);
  Request("ui_a", "k", LoadedABType::UNLOAD_BY_DEPENDENCES);
  latency_["leaf"] = 5;
  Step();
  auto script = m_->LoadLua("Base/Game_C");
  ASSERT_TRUE(script);
  EXPECT_EQ(std::string(script->begin(), script->end()), "Game = {}");
  Steps(6);
  EXPECT_TRUE(m_->LoadPrefabSync("UI_A", "_Pool"));
  EXPECT_EQ(Keys("ui_a", "_Pool"), 1);
  EXPECT_EQ(m_->LoadPrefabSync("UI_A", ""), m_->LoadPrefabSync("ui_a", "")) << "one cached object per name";
  EXPECT_EQ(Keys("ui_a", "_Pool"), 1) << "an empty key adds none";
  // A read of an asset the bundle does not hold takes no holder that nobody would give back.
  EXPECT_EQ(m_->LoadAssetBundleSync("ui_a", "Missing", "_Other"), nullptr);
  EXPECT_EQ(Keys("ui_a", "_Other"), 0);
}

// Asynchronous asset requests share one engine request and call back in order with the same object.
TEST_F(AssetBundleModuleTest, AsyncAssetLoadsShareOneRequest) {
  std::vector<std::pair<int, engine::GameObjectTemplate*>> got;
  m_->LoadPrefabAsync(
      "Solo", [&](engine::GameObjectTemplate* t) { got.emplace_back(1, t); }, "");
  m_->LoadPrefabAsync(
      "Solo", [&](engine::GameObjectTemplate* t) { got.emplace_back(2, t); }, "");
  Step();
  EXPECT_TRUE(got.empty()) << "the asset request starts once the bundle is in";
  Step();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].first, 1);
  ASSERT_TRUE(got[0].second);
  EXPECT_EQ(got[0].second, got[1].second);
  EXPECT_EQ(Opened("Solo"), 1) << "one engine request for the asset";
  EXPECT_EQ(Loaded("solo")->m_iRootReferenceCount, 2);

  // A cached asset comes back before the request returns; a text asset is no template.
  engine::GameObjectTemplate* now = nullptr;
  m_->LoadPrefabAsync(
      "solo", [&](engine::GameObjectTemplate* t) { now = t; }, "k");
  EXPECT_EQ(now, got[0].second);
  bool called = false;
  engine::AudioAsset* clip = reinterpret_cast<engine::AudioAsset*>(1);
  m_->LoadBGM("solo", [&](engine::AudioAsset* a) {
    called = true;
    clip = a;
  });
  Steps(2);
  EXPECT_TRUE(called);
  EXPECT_EQ(clip, nullptr);
}

// A damaged bundle file is refused: its requests end with null and nothing keeps loading.
TEST_F(AssetBundleModuleTest, DamagedBundleIsRefused) {
  engine::Files::WriteText(dir_.File("pkg/Android/solo"), "damaged");
  engine::Files::WriteText(dir_.File("pkg/Android/leaf"), "damaged");
  bool called = false;
  engine::GameObjectTemplate* got = reinterpret_cast<engine::GameObjectTemplate*>(1);
  m_->LoadPrefabAsync(
      "Solo",
      [&](engine::GameObjectTemplate* t) {
        called = true;
        got = t;
      },
      "");
  int uiA = 0;
  m_->LoadPrefabAsync(
      "UI_A", [&](engine::GameObjectTemplate* t) { uiA += t ? 100 : 1; }, "");
  Steps(2);
  EXPECT_TRUE(called);
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(uiA, 1) << "a dependant of a refused bundle fails too";
  EXPECT_FALSE(m_->IsLoadingAB());
  EXPECT_TRUE(log_.Contains("bundle file"));
  EXPECT_TRUE(log_.Contains("[UpdateAssetBundleLoad]bundle could not be loaded, a dependency failed:ui_a"));
}

// Guards the scripts' hold on a bundle that has no template of its name (a scene bundle never has one):
// through the resource layer it stays loaded while the name is counted and goes with the last release,
// and a bundle that cannot be loaded is held by nobody and given back by nobody.
TEST_F(AssetBundleModuleTest, ResourceLayerHoldsABundleWithoutItsTemplate) {
  BundleLoader::Install(std::make_unique<AssetBundleModuleLoader>());
  Scheduler().SetCollecting(true);
  int answers = 0;
  for (int i = 0; i < 2; ++i)
    ResourceManager::LoadPrefabAsync("Scenes_Town", [&](engine::Object* o) { answers += o ? 100 : 1; });
  Steps(3);
  EXPECT_EQ(answers, 2) << "both holders are answered, without a template";
  ASSERT_TRUE(Loaded("scenes_town")) << "the counted name keeps its bundle";
  EXPECT_EQ(Loaded("scenes_town")->m_iRootReferenceCount, 1);
  ResourceManager::ReleaseResource("Scenes_Town");
  EXPECT_TRUE(Loaded("scenes_town")) << "the other holder still counts";
  ResourceManager::ReleaseResource("Scenes_Town");
  EXPECT_FALSE(Loaded("scenes_town")) << "a scene bundle goes as soon as its last key does";

  log_.Clear();
  ResourceManager::LoadPrefabAsync("Nowhere", nullptr);
  Steps(2);
  ResourceManager::ReleaseResource("Nowhere");
  EXPECT_EQ(ResourceManager::PreloadDict().count("Nowhere"), 0u);
  EXPECT_EQ(log_.Count(LogLevel::Error, "[ReleaseResource]"), 0);
  BundleLoader::Install(nullptr);
}

// Guards the packed package's empty files: an empty script reads as empty bytes, as it does unpacked, so an
// empty entry script does not stop the scripts from starting.
TEST_F(AssetBundleModuleTest, EmptyScriptReadsAsEmpty) {
  Write("lua/PreLoad.lua", "");
  Pack();
  m_ = &StartLoader();
  Request("lua", "", LoadedABType::RESIDENT);
  Step();
  auto script = m_->LoadLua("PreLoad");
  ASSERT_TRUE(script);
  EXPECT_TRUE(script->empty());
  EXPECT_TRUE(m_->LoadLua("Main"));
  EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

// Names are lower-cased and mapped through the variants before they are used.
TEST_F(AssetBundleModuleTest, TextAssetNamingRules) {
  EXPECT_EQ(m_->LoadConfigString("/Main", ".lua"), std::nullopt);
  EXPECT_TRUE(log_.Contains("must preload before use this method:lua,/Main.lua.bytes"))
      << "a leading \"/\" stays in the asset name of bundle lua";
  EXPECT_EQ(m_->LoadConfigString("ui/Missing", ".json"), std::nullopt);
  EXPECT_TRUE(log_.Contains("must preload before use this method:lua_config_ui,Missing.json.bytes"));
  Request("lua", "", LoadedABType::RESIDENT);
  Request("lua_config_ui", "", LoadedABType::RESIDENT);
  Step();
  EXPECT_TRUE(m_->LoadLua("Main"));
  EXPECT_TRUE(m_->LoadLua("Main.lua")) << "the extension is not added twice";
  EXPECT_TRUE(m_->LoadConfigBytes("ui/LanguageType", ".json"));
}

}  // namespace

namespace {

// A bundle name that climbs out of the bundle folder opens nothing; its request ends with null.
TEST_F(AssetBundleModuleTest, TraversalNameRefused) {
  engine::Files::WriteText(dir_.File("pkg/secret"), "outside");
  bool called = false;
  engine::Asset* got = reinterpret_cast<engine::Asset*>(1);
  m_->LoadAssetBundleAsync(
      "../secret", "x", LoadedABType::UNLOAD_BY_DEPENDENCES,
      [&](engine::Asset* a) {
        called = true;
        got = a;
      },
      "");
  Step();
  EXPECT_TRUE(called);
  EXPECT_EQ(got, nullptr);
  EXPECT_TRUE(log_.Contains("[AssetBundleLoad]refused a bundle name outside the bundle folder:../secret"));
  EXPECT_EQ(Opened("secret"), 1) << "only the refusing request, no file";
}

}  // namespace

namespace {

// A bundle that the read lists send to the cache is read from there; the others from the package.
TEST_F(AssetBundleModuleTest, CacheServesItsListedBundlesOverThePackage) {
  std::string cache = ResourceUpdateModule::DPath_Url_WithPlatformNameWithBackSlant();
  Write("bundles/solo/notes.txt", "from the cache");
  Pack();  // the new solo into the package folder, then moved into the cache
  auto cached = *engine::Files::ReadBytes(dir_.File("pkg/Android/solo"));
  ASSERT_TRUE(engine::Files::WriteBytes(cache + "solo", cached.data(), cached.size()));
  Write("bundles/solo/notes.txt", "notes");
  Pack();
  auto notes = [&] {
    engine::TextAsset* text = nullptr;
    m_->LoadAssetBundleAsync(
        "solo", "notes.txt", LoadedABType::UNLOAD_BY_DEPENDENCES,
        [&](engine::Asset* a) { text = dynamic_cast<engine::TextAsset*>(a); }, "");
    Steps(2);
    std::string out = text ? text->text() : "none";
    m_->AssetBundleModuleReset();
    return out;
  };
  EXPECT_EQ(notes(), "notes");
  update_->m_LoadFromDPathABFileList = {"solo"};
  EXPECT_EQ(notes(), "from the cache");
  engine::Files::Delete(cache + "solo");
  EXPECT_EQ(notes(), "none") << "a listed bundle missing from the cache is not taken from the package";
  EXPECT_TRUE(log_.Contains("[AssetBundleLoad]no bundle source has:solo"));
}

// A development run serves its content tree alone: a bundle the tree lacks fails with one line instead of
// being read from the build's package.
TEST_F(AssetBundleModuleTest, ContentTreeDoesNotFallThroughToThePackage) {
  testing_support::TempDir tree;
  engine::Files::WriteText(tree.File("bundles/leaf/leaf.txt"), "leaf");
  AssetBundleModule::SetLooseContent(tree.Path());
  AssetBundleModule::Initialize();
  AssetBundleModule::SetLooseContent("");
  int leaf = 0, solo = 0;
  Request("leaf", AssetBundleModule::RootReference, LoadedABType::UNLOAD_BY_DEPENDENCES, &leaf);
  Request("solo", AssetBundleModule::RootReference, LoadedABType::UNLOAD_BY_DEPENDENCES, &solo);
  Step();
  EXPECT_EQ(leaf, 1);
  EXPECT_EQ(solo, 0) << "the package holds solo, the tree does not";
  EXPECT_EQ(log_.Count(LogLevel::Error, "[AssetBundleLoad]no bundle source has:solo (searched: content tree "), 1);
  EXPECT_EQ(log_.Count(LogLevel::Error), 1) << "one line for the failed load";
}

}  // namespace

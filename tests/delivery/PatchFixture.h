#pragma once

#include "delivery/BundleLoadManager.h"
#include "delivery/config/Client.h"
#include "engine/core/ProcessState.h"
#include "engine/storage/DiskSync.h"
#include "engine/web/WebClient.h"
#include "tests/delivery/DeliveryFixture.h"
#include "tools/fileserver/FileServer.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <string>

namespace delivery_test {

// Version 1 packed as the package (bundle mode), version 2 packed as its patch and served by a loopback
// file server under "/g". Version 2 changes a script (lua_base), a dependency's text (leaf), the client
// configuration, and adds a bundle (fresh).
class PatchFixture : public DeliveryFixture {
 protected:
  static constexpr const char* kV1 = "1.2.3.0";
  static constexpr const char* kV2 = "1.2.4.0";

  void SetUp() override {
    InstallMessageBox();
    WriteStandardTree();
    Pack();
    std::filesystem::copy(dir_.File("src"), dir_.File("src2"), std::filesystem::copy_options::recursive);
    WriteV2("lua/Base/Game_C.lua", "Game = {v = 2}");
    WriteV2("bundles/leaf/leaf.txt", "leaf v2");
    WriteV2("bundles/fresh/fresh.txt", "fresh");
    WriteV2("config/client/client.json", R"({"id":[1],"version":["1.2.4.0"],"urls":["http://127.0.0.1:8000/"]})");
    PackOptions patch;
    patch.content = dir_.File("src2");
    patch.base = dir_.File("src");
    patch.out = served_.File("g");
    ASSERT_TRUE(PackContent(patch));
    ASSERT_TRUE(server_.Start());
  }
  void TearDown() override {
    DeliveryFixture::TearDown();
    web_.reset();
  }

  void WriteV2(const std::string& path, const std::string& text) {
    engine::Files::WriteText(dir_.File("src2/" + path), text);
  }
  std::string PatchUrl() const { return server_.BaseUrl() + patchFolder_; }
  int Requests(const std::string& name) const { return server_.RequestCount("/" + patchFolder_ + "/Android/" + name); }
  std::string Cache(const std::string& name) const {
    return ResourceUpdateModule::DPath_Url_WithPlatformNameWithBackSlant() + name;
  }

  // One frame with the network moved on; the wall clock runs only while nothing is in flight.
  void Frame() {
    web_->Poll(web_->RunningCount() ? 20 : 0);
    wall_.Advance(std::chrono::milliseconds(web_->RunningCount() ? 0 : 100));
    Step();
  }
  // Frames until `done`, at most `frames` of them; frames in which the disk-sync thread of the storage in use
  // still has work do not count (they take the disk's time, which a busy disk makes long), up to a minute of them.
  template <class Pred>
  bool PumpUntil(Pred done, int frames = 2000) {
    auto diskBusy = [] {
      engine::DiskSync& sync = engine::Storage::Current()->Sync();
      return !sync.IsDone(sync.LastTicket());
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (int i = 0; i < frames && !done();) {
      const bool waitingForDisk = diskBusy();
      Frame();
      if (!waitingForDisk) ++i;
      else if (std::chrono::steady_clock::now() > giveUp) break;
      else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  // What the launch chain does up to the bundle start-up: the local choice of client.json and manifest,
  // the verify list, and with a patch source the server's client configuration. Then the start-up itself.
  // True when the start-up reported ready.
  bool Start(bool withServer) {
    update_ = E().CreateObject("ResourceUpdateModule")->AddComponent<delivery_test::UpdateModuleAtRest>();
    update_->ReadLocalVersinFile();
    update_->CheckIsSPathAB();
    update_->LoadLocalBundleManifestFile();
    update_->ReadFileTxtVerify();
    return StartUp(withServer);
  }
  // From the local choice on: with a patch source the server's client configuration, then the start-up.
  bool StartUp(bool withServer) {
    if (withServer) {
      update_->SetUrl(PatchUrl());
      update_->TryDownloadClientVersionFile();
      if (!PumpUntil([&] { return update_->isClientFileDown(); })) return false;
    }
    ready_ = false;
    BundleLoadManager::GetInst()->ABLoadMgrInit([this] { ready_ = true; });
    return PumpUntil([] { return BundleLoadManager::IsBundleInitOk(); });
  }

  // A new process: everything of the run before is gone but the files.
  void Restart() {
    if (UI_MessageBox_Manager::IsExist()) UI_MessageBox_Manager::GetInst()->ClearAll();
    web_.reset();
    engine_.reset();
    engine::ProcessState::Reset();
    ApplySettings();
    engine_ = std::make_unique<engine::Engine>(clock_, wall_);
    web_ = std::make_unique<engine::WebClient>(E());
    update_ = nullptr;
    scheduler_ = nullptr;
    InstallMessageBox();
  }

  std::string Script() {
    auto script = AssetBundleModule::GetInst()->LoadLua("Base/Game_C");
    return script ? std::string(script->begin(), script->end()) : "";
  }
  // The text asset of a bundle, loaded the way scripts load one; "" when it cannot be loaded.
  std::string BundleText(const std::string& bundle, const std::string& asset) {
    std::string text;
    bool done = false;
    AssetBundleModule::GetInst()->LoadAssetBundleAsync(
        bundle, asset, LoadedABType::UNLOAD_BY_DEPENDENCES,
        [&](engine::Asset* a) {
          if (auto* t = dynamic_cast<engine::TextAsset*>(a)) text = t->text();
          done = true;
        },
        "test");
    for (int i = 0; i < 20 && !done; ++i) Step();
    return text;
  }

  testing_support::TempDir served_;
  std::string patchFolder_ = "g";  // the served folder the patch source names
  tools::FileServer server_{served_.Path()};
  std::unique_ptr<engine::WebClient> web_ = std::make_unique<engine::WebClient>(E());
  bool ready_ = false;
};

}  // namespace delivery_test

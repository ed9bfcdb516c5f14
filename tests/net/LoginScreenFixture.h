#pragma once

#include "delivery/config/Client.h"
#include "delivery/config/ServerListConfig.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/ScrollRect.h"
#include "engine/canvas/InputField.h"
#include "engine/canvas/Selectable.h"
#include "engine/canvas/Text.h"
#include "engine/core/SceneFile.h"
#include "engine/device/DesktopChannelSdk.h"
#include "engine/device/DeviceMessages.h"
#include "engine/device/JavaBridge.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/Files.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/Storage.h"
#include "net/MessageManager.h"
#include "net/NetComponentTypes.h"
#include "net/ResetNetState.h"
#include "net/login/LoginManager.h"
#include "net/login/ProcessGameVerify.h"
#include "net/screens/UILoginServerOption.h"
#include "net/screens/UIServerItem.h"
#include "net/screens/UI_Login_Panel_Update.h"
#include "net/sdk/SDKManager.h"
#include "net/transport/Net.h"
#include "services/ConfigSource.h"
#include "services/LanguageService.h"
#include "tests/ui/OverlayFixture.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/LoginService.h"
#include "ui/UI_MessageBox_Manager.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// The overlays' bundles, whose sprite loads answer at once with a sprite named "kind:id" and are recorded.
class ScreenBundles : public OverlayBundles {
 public:
  std::vector<std::pair<int, int>> sprites;
  void LoadSprite(int kind, int id, std::function<void(engine::SpriteAsset*)> cb, bool) override {
    sprites.emplace_back(kind, id);
    made_.push_back(std::make_shared<engine::SpriteAsset>(std::to_string(kind) + ":" + std::to_string(id), 4, 4,
                                                          std::vector<uint8_t>(64)));
    cb(made_.back().get());
  }

 private:
  // Owns the sprites, since the callback gets only a raw pointer. Growth of the vector moves the
  // shared pointers, not the sprites they point to.
  std::vector<std::shared_ptr<engine::SpriteAsset>> made_;
};

// The login panel from the content's own template, over the frame with its overlays, a data folder with
// preferences and a credential store, the desktop channel-SDK stand-in, the login manager and a loopback
// login and game server. Interface texts read "t<id>" ("t<id>:{0}|{1}" for 1003 and 1008), hints "hint <id>".
class LoginScreenFixture : public OverlayFixture {
 protected:
  void SetUp() override {
    std::string uiIds, uiTexts;
    // Ids and texts are parallel columns: the n-th string belongs to the n-th id. Id 1003 gets
    // "t1003:{0}|{1}", which reads "t1003:2|s2" on screen for server 2.
    for (int id : {1003, 1008, 1011, 1012, 1013, 1014, 1021, 1024, 521}) {
      uiIds += (uiIds.empty() ? "" : ",") + std::to_string(id);
      bool formatted = id == 1003 || id == 1008;
      uiTexts +=
          std::string(uiTexts.empty() ? "" : ",") + "\"t" + std::to_string(id) + (formatted ? ":{0}|{1}" : "") + "\"";
    }
    std::string hintIds, hintTexts;
    for (int id : {1, 9, 10, 32, 38, 40, 41}) {
      hintIds += (hintIds.empty() ? "" : ",") + std::to_string(id);
      hintTexts += std::string(hintTexts.empty() ? "" : ",") + "\"hint " + std::to_string(id) + "\"";
    }
    ConfigSource::SetLoaders(
        nullptr, ConfigSource::FromMemory(
                     {{"string/StringConfig_Interface", "{\"id\":[" + uiIds + "],\"string\":[" + uiTexts + "]}"},
                      {"string/StringConfig_Hint", "{\"id\":[" + hintIds + "],\"string\":[" + hintTexts + "]}"}}));
    LanguageService::Clear();
    ResetNetState();
    OverlayFixture::SetUp();
    auto owned = std::make_unique<ScreenBundles>();
    // The templates are copied while bundles_ still points to the base fixture's loader, and both
    // raw pointers are taken before the move, which leaves owned null.
    owned->templates = bundles_->templates;
    screenBundles_ = owned.get();
    bundles_ = owned.get();
    BundleLoader::Install(std::move(owned));
    RegisterNetComponentTypes();
    engine::CredentialStore::Install(&secrets_);
    engine::JavaBridge::Install(&sdk_);
    MessageManager::Instance()->OnStart();
    ASSERT_TRUE(server_.Start());
    savedRandom_ = UI_Login_Panel_Update::RandomRange;
    // Taking the low bound makes the recommended server repeatable: candidates 3, 7 and 9 give the
    // range 0 to 2, and index 0 picks server 3.
    UI_Login_Panel_Update::RandomRange = [](int low, int) { return low; };
    savedGameRandom_ = ProcessGameVerify::RandomRange;
    ProcessGameVerify::RandomRange = [](int low, int) { return low; };
    login_ = E().CreateObject("LoginRoot")->AddComponent<LoginManager>();
    Step();
  }
  void TearDown() override {
    // Printed before the steps below can add lines of their own to the log.
    if (HasFailure())
      for (const auto& line : log_.Lines()) std::fprintf(stderr, "  | %s\n", line.text.c_str());
    if (UI_MessageBox_Manager::IsExist()) UI_MessageBox_Manager::GetInst()->ClearAll();
    if (Net* net = Net::Instance()) net->Close();
    OverlayFixture::TearDown();
    // The SDK and the store are members of this fixture, so the global pointers to them are
    // dropped before the members are destroyed.
    engine::JavaBridge::Install(nullptr);
    engine::CredentialStore::Install(nullptr);
    ConfigSource::SetLoaders(nullptr, nullptr);
    LanguageService::Clear();
    // The list is a singleton's state and would otherwise still be loaded when the next test
    // starts.
    ServerListConfig::Instance().Clear();
    ResetNetState();
    // Restores the source found by SetUp, even if the test put its own function in between.
    UI_Login_Panel_Update::RandomRange = savedRandom_;
    ProcessGameVerify::RandomRange = savedGameRandom_;
  }

  // A server list of (id, state) pairs named "s<id>", every server on the loopback server.
  void Servers(const std::vector<std::pair<int, int>>& servers) {
    // An explicit array keeps "servers" a JSON array even when no pairs are given; a default json
    // value would be written as null. The pair (2, 1) becomes id 2, name "s2", state 1, with
    // one-element address arrays.
    nlohmann::json list = nlohmann::json::array();
    for (auto [id, state] : servers)
      list.push_back({{"id", id},
                      {"name", "s" + std::to_string(id)},
                      {"state", state},
                      {"urls_login", {server_.Address()}},
                      {"urls_game", {server_.Address()}}});
    nlohmann::json file = {
        {"id", 1}, {"name", "test"}, {"version_min", "1.0.0"}, {"version_max", "2.0.0"}, {"servers", list}};
    engine::Files::WriteText(dir_.File("server_list.json"), file.dump());
    ASSERT_TRUE(ServerListConfig::Instance().Load(dir_.File("server_list.json")));
  }
  // Builds the panel from the content template under the panel root and runs its opening.
  void Open() {
    // The path is relative, so the tests must run from the directory that holds content.
    auto text = engine::Files::ReadText("content/bundles/ui_login_panel/UI_Login_Panel.prefab");
    ASSERT_TRUE(text);
    engine::GameObject* root = E().Find("GUIRoot", true);
    panelObject_ = engine::SceneFile::BuildObject(E(), nlohmann::json::parse(*text), root);
    ASSERT_NE(panelObject_, nullptr);
    panel_ = panelObject_->GetComponent<UI_Login_Panel_Update>();
    ASSERT_NE(panel_, nullptr);
    // Tests read the SDK blob and the panel's state straight after Open, so the SDK's answer has
    // to arrive within these frames.
    Steps(4);
  }
  engine::GameObject* Part(const char* name) const { return Lumbra::Util::FindInChildren(panelObject_, name); }
  bool Shown(const char* name) const {
    engine::GameObject* o = Part(name);
    // A part that is active itself but lies under a hidden parent counts as not shown.
    return o && o->ActiveInHierarchy();
  }
  std::string TextOf(engine::GameObject* o) const {
    // A missing object, a missing Text and an empty text all read as "", so expecting "" does not
    // tell them apart.
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->text() : "";
  }
  std::string TextOf(const char* name) const { return TextOf(Part(name)); }
  std::string SpriteOf(engine::GameObject* o) const {
    auto* image = o ? o->GetComponent<engine::Image>() : nullptr;
    // The name carries the request: "3:2021" is kind 3, id 2021, the sprite of a server in state
    // 1.
    return image && image->sprite() ? image->sprite()->name : "";
  }
  // Runs the listeners directly, without a pointer event. The object must exist and carry a
  // Button.
  void Click(engine::GameObject* o) { o->GetComponent<engine::Button>()->onClick.Invoke(); }
  void Click(const char* name) { Click(Part(name)); }
  std::string BoxText() {
    engine::GameObject* box = UI_MessageBox_Manager::ShownBoxObject();
    engine::GameObject* text = box ? box->FindChild("text_content") : nullptr;
    return text ? text->GetComponent<engine::Text>()->text() : "";
  }
  engine::Preferences& Prefs() { return storage_.Prefs(); }
  // Frames without wall-clock time until `done` holds (the server answers on its own thread).
  template <class Pred>
  bool Pump(Pred done, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the deadline, so one that already holds returns true without
    // a frame. Step(0) adds no game time, so the panel's 0.5 s login delay does not run down here;
    // tests call Steps(40) first.
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Step(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // The order of the members matters: storage_ and secrets_ take paths from dir_, sdk_ takes
  // messages_, and service_ takes server_. Destruction runs in reverse, so each outlives its
  // users.
  TempDir dir_;
  engine::Storage storage_{dir_.Path(), dir_.Path(), dir_.File("device")};
  engine::FileCredentialStore secrets_{dir_.File("credentials")};
  engine::DeviceMessages messages_{E()};
  engine::DesktopChannelSdk sdk_{messages_};
  GameServer server_{GameServer::Options{}};
  LoginService service_{server_, LoginService::Options{}};
  // Not owned: BundleLoader holds the object after SetUp.
  ScreenBundles* screenBundles_ = nullptr;
  LoginManager* login_ = nullptr;
  // Both panel pointers are stale once a test destroys the panel, until the next Open sets them
  // again.
  engine::GameObject* panelObject_ = nullptr;
  UI_Login_Panel_Update* panel_ = nullptr;
  std::function<int(int, int)> savedRandom_, savedGameRandom_;
};

}  // namespace testing_support

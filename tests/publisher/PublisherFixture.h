#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/Resources.h"
#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/canvas/InputField.h"
#include "engine/canvas/Selectable.h"
#include "engine/canvas/Text.h"
#include "engine/core/SceneFile.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/Storage.h"
#include "engine/web/WebClient.h"
#include "publisher/OVSDK.h"
#include "publisher/OVSDKConector.h"
#include "publisher/PublisherComponentTypes.h"
#include "publisher/UrlInvariant.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"
#include "tools/publisherpeer/PublisherPeer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// The publisher client against the loopback peer over TLS: a data folder with its credential store, the
// package's panel templates, the core and the connector on one object over a canvas, as a scene places
// them. No log may hold the key, a token, a password or a digest.
class PublisherFixture : public EngineFixture {
 protected:
  static constexpr const char* kAppKey = "demo-app-key-7f3a";

  PublisherFixture()
      : storage_(data_.Path(), data_.Path(), data_.File("device")), credentials_(data_.File("credentials")) {
    engine::CredentialStore::Install(&credentials_);
    EXPECT_TRUE(tools::MakeTestCertificates(certs_.Path(), tls_));
    peer_ = std::make_unique<tools::PublisherPeer>(tls_, kAppKey);
    EXPECT_TRUE(peer_->Start());
    engine::WebSettings settings;
    settings.extraCaBundle = tls_.caCert;
    web_ = std::make_unique<engine::WebClient>(E(), settings);
    engine::Resources::SetRoot("content/package");
    engine::RegisterCanvasComponentTypes();
    Orrivane::RegisterPublisherComponentTypes();
    Orrivane::Service::UrlInvariant::Host = peer_->Host();
  }
  ~PublisherFixture() override {
    for (const std::string& secret : Secrets()) EXPECT_FALSE(log_.Contains(secret)) << "a log line holds " << secret;
    EXPECT_EQ(peer_->BadSignatures(), 0);
    web_.reset();
    engine_.reset();
    peer_->Stop();
  }

  // The demo scene: the canvas, the core and the connector on one object, the demo screen; its service
  // address is the peer's.
  void Place() {
    auto* scene = engine::Resources::Load<engine::SceneAsset>("Publisher/OV_Demo", engine::AssetType::Scene);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->Build(E()));
    Orrivane::Service::UrlInvariant::Host = peer_->Host();
  }
  // Places the client and runs until the core is registered.
  void Registered() {
    Place();
    Until([] { return Orrivane::OVSDKConector::sdkInitSuccess; });
    ASSERT_TRUE(Orrivane::OVSDKConector::sdkInitSuccess);
  }

  // Frames until `done` holds (the web client's poll waits on the sockets), at most a few seconds.
  bool Until(const std::function<bool()>& done) {
    for (int i = 0; i < 400 && !done(); ++i) {
      web_->Poll(10);
      Step();
    }
    return done();
  }
  // A few frames, for answers that should not come.
  void Settle(int frames = 20) {
    for (int i = 0; i < frames; ++i) {
      web_->Poll(5);
      Step();
    }
  }
  size_t Count(const std::string& path) const { return peer_->RequestsTo(path).size(); }

  template <class T>
  T* Panel() const {
    return engine_->FindObjectOfType<T>(true);
  }
  static engine::GameObject* Part(const engine::Component& panel, const std::string& path) {
    return panel.GetGameObject().FindChild(path);
  }
  static void Click(const engine::Component& panel, const std::string& path) {
    engine::GameObject* o = Part(panel, path);
    ASSERT_NE(o, nullptr) << path;
    o->GetComponent<engine::Button>()->onClick.Invoke();
  }
  static void Type(const engine::Component& panel, const std::string& path, const std::string& text) {
    engine::GameObject* o = Part(panel, path);
    ASSERT_NE(o, nullptr) << path;
    o->GetComponent<engine::InputField>()->Type(text);
  }
  static std::string InputText(const engine::Component& panel, const std::string& path) {
    return Part(panel, path)->GetComponent<engine::InputField>()->text();
  }
  static bool Shown(const engine::Component& panel, const std::string& path) {
    engine::GameObject* o = Part(panel, path);
    return o && o->ActiveSelf();
  }

  // What no log line may hold: the key, the tokens, passwords and their digests, the signatures and the order's
  // secret, as the tests give them and as every request the peer saw carried them, and those requests' queries.
  std::vector<std::string> Secrets() const {
    std::vector<std::string> secrets = {kAppKey, "SVC-TOKEN", "UTOK", "hunter2", "gpw", "sk1", "Xr4il"};
    for (const tools::PublisherPeer::Request& request : peer_->Requests()) {
      if (request.query.size() >= 8) secrets.push_back(request.query);
      for (size_t at = 0; at < request.query.size();) {
        size_t end = request.query.find('&', at);
        std::string pair = request.query.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? request.query.size() : end + 1;
        size_t equals = pair.find('=');
        if (equals == std::string::npos) continue;
        std::string name = pair.substr(0, equals), value = pair.substr(equals + 1);
        bool secret = name == "token" || name == "appkey" || name == "key" || name == "password" || name == "sign";
        if (secret && value.size() >= 4) secrets.push_back(value);
      }
    }
    return secrets;
  }

  TempDir data_;
  TempDir certs_;
  engine::Storage storage_;
  engine::FileCredentialStore credentials_;
  tools::TlsFiles tls_;
  std::unique_ptr<tools::PublisherPeer> peer_;
  std::unique_ptr<engine::WebClient> web_;
};

}  // namespace testing_support

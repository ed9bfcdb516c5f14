#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <utility>

// The operator's switches of the configuration group, from its downloaded "debug.json". Every getter
// answers a fixed default for a missing key. Getters of keys not read at load throw ConfigError for a
// value that does not convert.
class DebugConfig {
 public:
  // What loading the file does in the subsystems above this one; app/ installs them. Unset hooks do nothing.
  struct Hooks {
    // The login scene's controller shows its object group of this type (when the controller exists).
    std::function<void(int type)> showLoginSceneGroup;
    // The update module starts its loading-picture slideshow (when the module exists).
    std::function<void(int buttonType, const std::string& url1, const std::string& url2, int interval)>
        startLoadingSlideshow;
    // The client's SDK id and channel (Client.sdkid, Client.Channel).
    std::function<std::pair<int, int>()> clientIds;
  };
  // Build settings: the defaults of the two development addresses.
  struct Settings {
    std::string battleErrorUploadIP = "127.0.0.1";
    std::string battleReplayIP = "http://127.0.0.1:8080/replay/";
  };

  static DebugConfig& Instance();
  static void SetHooks(Hooks hooks);
  static void SetSettings(Settings settings);

  // Clears, then reads the file. True also for a missing file (defaults everywhere); false (logged) when a
  // value read at load does not convert.
  bool Load(const std::string& path);
  // Every getter answers its default afterwards; the cached pay URL stays.
  void Clear();
  // Takes an object of values; anything else logs "Debug Parse Error:base node is not dictionary". Throws
  // ConfigError when a value read at load does not convert.
  void Parse(const nlohmann::json& map);

  int LoginSceneType() const;
  bool IsResLoadingShow() const;
  int GetResLoadingShowNextImgTime() const;
  int LogViewFlag() const;
  int GMViewFlag() const;
  bool PayDebugFlag() const;
  std::string GetPayDebugValue() const;
  std::string BattleErrorUploadIP() const;
  std::string BattleReplayIP() const;
  std::string GetConfigType() const;
  std::string GetDefaultUIConfigType() const;
  bool HasLanguageType() const;
  std::string GetCWRequestUrl() const;
  bool IsThirdPayOpen() const;
  bool IsWebActivityOpen() const;
  bool IsOpenInternalPay() const;
  bool IsGiftCenterActivityOpen() const;
  int GetOVPayOpenLevel() const;
  // False (type 0, empty URLs) without "Res_loading_show_button_type".
  bool GetResLoadingShowBtnState(int& type, std::string& url_1, std::string& url_2) const;
  // The pay callback URL of the last "channels" entry matching the client's SDK id and channel; empty when
  // none matches. Cached for the process once found. Throws ConfigError for an entry that is no object or an
  // id that does not convert.
  std::string GetPayCallbackUrl();

 private:
  DebugConfig() = default;
  const nlohmann::json* Find(const char* key) const;
  int Integer(const char* key, int fallback) const;
  bool FlagByConversion(const char* key) const;
  bool FlagByText(const char* key) const;
  std::string Text(const char* key, const std::string& fallback) const;
  std::string TextOnly(const char* key) const;

  nlohmann::json debugDic = nlohmann::json::object();
  std::optional<std::string> cachedPayUrl;
};

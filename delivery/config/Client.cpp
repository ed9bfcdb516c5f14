/*
 * Turns one row of client.json into a ClientConfig and holds the client state shared by the whole
 * process. ReadClientJson only returns a record; storing it in Client is up to the caller, and
 * SetClientVersionAndFileServerUrl writes just part of one. The channel id source, file server
 * override and bundle identifier live behind accessor functions and are consulted when a URL,
 * channel id or configuration is asked for or written. The reset hook at the end puts all this
 * state back to its start values, so a new static needs a line there too.
 */
#include "delivery/config/Client.h"

#include "delivery/DeliveryConst.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "services/JsonManager.h"
#include "services/FTPTool.h"
#include "services/ZipHelper.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <iterator>

namespace {

// A function-local static is built on the first call, so it is ready even when another static
// initialiser uses it first.
std::function<int32_t()>& channelIdSource() {
  static std::function<int32_t()> source;
  return source;
}

std::string& fileServerOverride() {
  static std::string urls;
  return urls;
}

std::string& bundleIdentifier() {
  static std::string identifier = DeliveryConst::kBundleIdentifier;
  return identifier;
}

constexpr int32_t kGroupChannelBase = 50000;

// Without a cell the output keeps its previous value, so whatever the caller put there beforehand
// acts as the column default.
void readText(const ConfigRow& row, const char* column, std::string& out) {
  if (const nlohmann::json* cell = row.Cell(column)) out = cell->is_string() ? cell->get<std::string>() : std::string();
}

void readInt(const ConfigRow& row, const char* column, int32_t& out) {
  if (row.Contains(column)) out = row.GetInt(column);
}

// Gives 0 to 15, for example 10 for 'a' and 15 for 'F', or -1 for any other character.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A key cell that is not exactly the key's length in hex is refused; the message never shows the cell.
void readNetKey(const ConfigRow& row, std::vector<uint8_t>& out) {
  const nlohmann::json* cell = row.Cell(DeliveryConst::kNetKeyColumn);
  if (!cell) return;
  const std::string* text = cell->is_string() ? cell->get_ptr<const std::string*>() : nullptr;
  std::vector<uint8_t> key;
  // The length is checked before the loop, so reading the digit at i + 1 stays inside the text.
  if (text && text->size() == 2 * DeliveryConst::kNetKeyLength) {
    for (size_t i = 0; i < text->size(); i += 2) {
      int high = hexDigit((*text)[i]), low = hexDigit((*text)[i + 1]);
      // Stopping here leaves the key short, so the size check below refuses a bad digit and a bad
      // length alike.
      if (high < 0 || low < 0) break;
      // The first digit is the upper half of the byte: "1f" gives 1 << 4 | 15 = 31.
      key.push_back(static_cast<uint8_t>(high << 4 | low));
    }
  }
  if (key.size() != DeliveryConst::kNetKeyLength) {
    engine::LogError("client.json: \"{}\" is not a key of {} bytes written as {} hex digits; the built-in key stays",
                     DeliveryConst::kNetKeyColumn, DeliveryConst::kNetKeyLength, 2 * DeliveryConst::kNetKeyLength);
    return;
  }
  out = std::move(key);
}

}  // namespace

ClientConfig::ClientConfig()
    : FileServerUrl(DeliveryConst::kDevelopmentFileServerUrl),
      NetKey(std::begin(DeliveryConst::kDefaultNetKey), std::end(DeliveryConst::kDefaultNetKey)),
      DesKey(ZipHelper::kDefaultKey),
      DesIV(ZipHelper::kDefaultIV),
      FtpUser(FTPTool::kDefaultUser),
      FtpPassword(FTPTool::kDefaultPassword) {}

std::string ClientConfig::ToString() const {
  return fmt::format("ver[{0}],url[{1}],tdappid[{2}],sdkid[{3}],gameid[{4}],LoadingGroupID[{5}],LogoID[{6}]", Version,
                     FileServerUrl, AnalyticsAppID, Sdkid, GameID, LoadingGroupID, LogoID);
}

std::optional<ClientConfig> ReadClientJson(std::string_view text, int clientCode) {
  if (text.empty() || clientCode < 1) return std::nullopt;
  std::unique_ptr<ConfigTable> table = JsonManager::Parse2Table(text);
  // Codes count from 1 and rows from 0: code 1 reads row 0, and code 4 on a table of 3 rows gives
  // no row.
  ConfigRow* row = table && table->Count() >= clientCode ? table->UseRowByIndex(clientCode - 1) : nullptr;
  if (!row) return std::nullopt;
  ClientConfig config;
  // These three start with non-empty built-in values; clearing them makes a missing column read as
  // empty. The other fields keep their constructor values as defaults.
  config.Version.clear();
  config.FileServerUrl.clear();
  config.GameID.clear();
  try {
    readText(*row, "version", config.Version);
    readText(*row, "urls", config.FileServerUrl);
    readText(*row, "tdappid", config.AnalyticsAppID);
    readInt(*row, "sdkid", config.Sdkid);
    readText(*row, "gameid", config.GameID);
    readInt(*row, "loading_group_id", config.LoadingGroupID);
    readInt(*row, "logo_id", config.LogoID);
    readNetKey(*row, config.NetKey);
    readText(*row, "des_key", config.DesKey);
    readText(*row, "des_iv", config.DesIV);
    readText(*row, "ftp_user", config.FtpUser);
    readText(*row, "ftp_password", config.FtpPassword);
  } catch (const ConfigError& e) {
    engine::LogError("client.json: {}", e.what());
    return std::nullopt;
  }
  return config;
}

ClientConfig Client::m_ClientConfig;
int32_t Client::OnlineState = 1;
int32_t Client::groupSuffix = 2;
int32_t Client::ChannelToLocateGroup = 0;
int32_t Client::Zone = 0;
std::string Client::ZoneName;
Client::UrlList Client::LoginUrls;
Client::UrlList Client::GameUrls;
// A separate copy of the built-in key: changing m_ClientConfig.NetKey later does not change this
// one.
std::vector<uint8_t> Client::NetKey = ClientConfig().NetKey;

std::string Client::CheckOnlineUrl() {
  // A mirror list as a whole is no address: the online check asks the first mirror.
  const std::string& urls = m_ClientConfig.FileServerUrl;
  // Without a ";" find gives npos and the whole text is taken. "a/;b/" gives "a/", whose own slash
  // separates it from "packages".
  std::string first = urls.substr(0, urls.find(';'));
  return fmt::format("{0}packages/{1}", first, bundleIdentifier());
}

// An SDK id of 7 gives 50007; with no source set the result is 50000.
int32_t Client::Channel() { return SDKChannel() + kGroupChannelBase; }

int32_t Client::SDKChannel() {
  auto& source = channelIdSource();
  // Calling an empty std::function would throw, so the unset case is answered here.
  return source ? source() : 0;
}

// Leaves the record's net key, DES and FTP fields untouched.
void Client::SetClientVersionAndFileServerUrl(std::string _sVersion, std::string _sUrl, std::string _sTdappid,
                                              int32_t _iSdkID, std::string _sGameID, int32_t _iLoadingGroupId,
                                              int32_t _iLogoId) {
  m_ClientConfig.Version = std::move(_sVersion);
  // The override is looked at only when a configuration is written, so setting it later does not
  // change a URL already stored.
  m_ClientConfig.FileServerUrl = fileServerOverride().empty() ? std::move(_sUrl) : fileServerOverride();
  m_ClientConfig.AnalyticsAppID = std::move(_sTdappid);
  m_ClientConfig.Sdkid = _iSdkID;
  m_ClientConfig.GameID = std::move(_sGameID);
  m_ClientConfig.LoadingGroupID = _iLoadingGroupId;
  m_ClientConfig.LogoID = _iLogoId;
}

void Client::SetFileServerOverride(std::string urls) { fileServerOverride() = std::move(urls); }

void Client::SetChannelIdSource(std::function<int32_t()> source) { channelIdSource() = std::move(source); }
void Client::SetBundleIdentifier(std::string identifier) { bundleIdentifier() = std::move(identifier); }
const std::string& Client::BundleIdentifier() { return bundleIdentifier(); }

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] {
  Client::m_ClientConfig = {};
  Client::OnlineState = 1;
  Client::groupSuffix = 2;
  Client::ChannelToLocateGroup = 0;
  Client::Zone = 0;
  Client::ZoneName.clear();
  // Drops only this class's share of the list; other holders keep theirs.
  Client::LoginUrls.reset();
  Client::GameUrls.reset();
  Client::NetKey.assign(std::begin(DeliveryConst::kDefaultNetKey), std::end(DeliveryConst::kDefaultNetKey));
  channelIdSource() = nullptr;
  fileServerOverride().clear();
  bundleIdentifier() = DeliveryConst::kBundleIdentifier;
});
}  // namespace

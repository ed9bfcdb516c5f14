#include "delivery/config/Client.h"

#include "delivery/DeliveryConst.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <iterator>

namespace {

std::function<int32_t()>& channelIdSource() {
  static std::function<int32_t()> source;
  return source;
}

std::string& bundleIdentifier() {
  static std::string identifier = DeliveryConst::kBundleIdentifier;
  return identifier;
}

constexpr int32_t kGroupChannelBase = 50000;

// The cell of `column` in `row`, or null when the table has no such column or cell.
const nlohmann::json* cellOf(const nlohmann::json& table, const char* column, size_t row) {
  auto it = table.find(column);
  if (it == table.end() || !it->is_array() || row >= it->size()) return nullptr;
  return &(*it)[row];
}

int32_t cellToInt(const nlohmann::json& cell) {
  if (cell.is_number_integer()) return static_cast<int32_t>(cell.get<int64_t>());
  if (cell.is_number_float()) return static_cast<int32_t>(cell.get<double>());
  if (cell.is_boolean()) return cell.get<bool>() ? 1 : 0;
  if (cell.is_string()) {
    const auto& s = cell.get_ref<const std::string&>();
    int32_t value = 0;
    std::from_chars(s.data(), s.data() + s.size(), value);
    return value;
  }
  return 0;
}

void readText(const nlohmann::json& table, const char* column, size_t row, std::string& out) {
  if (const nlohmann::json* cell = cellOf(table, column, row))
    out = cell->is_string() ? cell->get<std::string>() : std::string();
}

void readInt(const nlohmann::json& table, const char* column, size_t row, int32_t& out) {
  if (const nlohmann::json* cell = cellOf(table, column, row)) out = cellToInt(*cell);
}

}  // namespace

ClientConfig::ClientConfig() : FileServerUrl(DeliveryConst::kDevelopmentFileServerUrl) {}

std::string ClientConfig::ToString() const {
  return fmt::format("ver[{0}],url[{1}],tdappid[{2}],sdkid[{3}],gameid[{4}],LoadingGroupID[{5}],LogoID[{6}]",
                     Version, FileServerUrl, AnalyticsAppID, Sdkid, GameID, LoadingGroupID, LogoID);
}

std::optional<ClientConfig> ReadClientJson(std::string_view text, int clientCode) {
  if (text.empty() || clientCode < 1) return std::nullopt;
  nlohmann::json table = nlohmann::json::parse(text, nullptr, false);
  if (table.is_discarded() || !table.is_object()) return std::nullopt;
  auto id = table.find("id");
  if (id == table.end() || !id->is_array() || id->size() < static_cast<size_t>(clientCode)) return std::nullopt;

  ClientConfig config;
  config.Version.clear();
  config.FileServerUrl.clear();
  config.GameID.clear();
  size_t row = static_cast<size_t>(clientCode - 1);
  readText(table, "version", row, config.Version);
  readText(table, "urls", row, config.FileServerUrl);
  readText(table, "tdappid", row, config.AnalyticsAppID);
  readInt(table, "sdkid", row, config.Sdkid);
  readText(table, "gameid", row, config.GameID);
  readInt(table, "loading_group_id", row, config.LoadingGroupID);
  readInt(table, "logo_id", row, config.LogoID);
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
std::vector<uint8_t> Client::NetKey(std::begin(DeliveryConst::kDefaultNetKey), std::end(DeliveryConst::kDefaultNetKey));

std::string Client::CheckOnlineUrl() {
  // A mirror list as a whole is no address: the online check asks the first mirror.
  const std::string& urls = m_ClientConfig.FileServerUrl;
  std::string first = urls.substr(0, urls.find(';'));
  return fmt::format("{0}packages/{1}", first, bundleIdentifier());
}

int32_t Client::Channel() { return SDKChannel() + kGroupChannelBase; }

int32_t Client::SDKChannel() {
  auto& source = channelIdSource();
  return source ? source() : 0;
}

void Client::SetClientVersionAndFileServerUrl(std::string _sVersion, std::string _sUrl, std::string _sTdappid,
                                              int32_t _iSdkID, std::string _sGameID, int32_t _iLoadingGroupId,
                                              int32_t _iLogoId) {
  m_ClientConfig.Version = std::move(_sVersion);
  m_ClientConfig.FileServerUrl = std::move(_sUrl);
  m_ClientConfig.AnalyticsAppID = std::move(_sTdappid);
  m_ClientConfig.Sdkid = _iSdkID;
  m_ClientConfig.GameID = std::move(_sGameID);
  m_ClientConfig.LoadingGroupID = _iLoadingGroupId;
  m_ClientConfig.LogoID = _iLogoId;
}

void Client::SetChannelIdSource(std::function<int32_t()> source) { channelIdSource() = std::move(source); }
void Client::SetBundleIdentifier(std::string identifier) { bundleIdentifier() = std::move(identifier); }
const std::string& Client::BundleIdentifier() { return bundleIdentifier(); }

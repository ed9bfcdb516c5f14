#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The client configuration record from client.json.
struct ClientConfig {
  std::string Version = "1.0.0.1";
  std::string FileServerUrl;  // one base URL or several separated by ";", each ending with "/"
  std::string AnalyticsAppID;
  int32_t Sdkid = 0;
  std::string GameID = "default";
  int32_t LoadingGroupID = 1;
  int32_t LogoID = 0;
  // The stream-cipher key for Client::NetKey; never logged, so ToString leaves it out.
  std::vector<uint8_t> NetKey;
  // The string cipher's key and vector as Base64 ("des_key", "des_iv"; ZipHelper's placeholders by
  // default); never logged.
  std::string DesKey, DesIV;
  // The FTP service account ("ftp_user", "ftp_password"; FTPTool's placeholders by default); never logged.
  std::string FtpUser, FtpPassword;

  ClientConfig();
  // "ver[..],url[..],tdappid[..],sdkid[..],gameid[..],LoadingGroupID[..],LogoID[..]".
  std::string ToString() const;
};

// Reads one client.json text (a column table; the build uses the row at position `clientCode`, counted
// from 1). Missing columns take the column defaults (texts empty, sdkid 0, loading group 1, logo 0, the
// built-in net key); a text cell that is no JSON string reads as empty. A "net_key" that is not 8 bytes
// as 16 hex digits is refused with an error line (the value itself is never logged) and the built-in key
// stays. None when the text is empty, does not parse, has no "id" column or fewer rows than `clientCode`.
std::optional<ClientConfig> ReadClientJson(std::string_view text, int clientCode);

// The process-wide client configuration and the player's server choice. Everything is static.
class Client {
 public:
  using UrlList = std::shared_ptr<std::vector<std::string>>;

  static ClientConfig m_ClientConfig;
  // 2 when the online check was answered with 404, else 1; scripts read and write it.
  static int32_t OnlineState;
  static int32_t groupSuffix;
  static int32_t ChannelToLocateGroup;
  static int32_t Zone;
  static std::string ZoneName;
  // The chosen server-list entry's own lists (shared, not copied); null before a server is chosen.
  static UrlList LoginUrls;
  static UrlList GameUrls;
  // The 8-byte stream-cipher key shared with every login and game server: a deployment setting, never
  // logged or shown. Empty means none, and the connection then refuses to open.
  static std::vector<uint8_t> NetKey;

  static const std::string& Version() { return m_ClientConfig.Version; }
  static void SetVersion(std::string version) { m_ClientConfig.Version = std::move(version); }
  static const std::string& FileServerUrl() { return m_ClientConfig.FileServerUrl; }
  static const std::string& AnalyticsAppID() { return m_ClientConfig.AnalyticsAppID; }
  static int32_t sdkid() { return m_ClientConfig.Sdkid; }
  static const std::string& GameID() { return m_ClientConfig.GameID; }
  static int32_t LoadingGroupID() { return m_ClientConfig.LoadingGroupID; }
  static int32_t LogoID() { return m_ClientConfig.LogoID; }

  // "{FileServerUrl}packages/{bundle identifier}", built from the first mirror when there are several.
  static std::string CheckOnlineUrl();
  // The channel-SDK channel id + 50000.
  static int32_t Channel();
  // The channel-SDK channel id; 0 while the SDK has not set one.
  static int32_t SDKChannel();

  // Writes all seven fields of the record; no check of the values.
  static void SetClientVersionAndFileServerUrl(std::string _sVersion, std::string _sUrl, std::string _sTdappid,
                                               int32_t _iSdkID, std::string _sGameID, int32_t _iLoadingGroupId,
                                               int32_t _iLogoId);

  // A developer setting of the run (the run command's loopback file server): when not empty, every client
  // configuration written from now on takes these mirrors instead of its own.
  static void SetFileServerOverride(std::string urls);

  // Where the channel-SDK channel id comes from (the SDK layer plugs itself in); unset reads 0.
  static void SetChannelIdSource(std::function<int32_t()> source);
  // The package name of the installed app; the host may replace the built-in one.
  static void SetBundleIdentifier(std::string identifier);
  static const std::string& BundleIdentifier();
};

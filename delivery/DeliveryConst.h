#pragma once

// Names of resource delivery that are data: files, bundles, keys and texts.
namespace DeliveryConst {

// The file server that a client without a client.json row talks to: the loopback development server.
inline constexpr const char* kDevelopmentFileServerUrl = "http://127.0.0.1:8000/";
inline constexpr const char* kBundleIdentifier = "com.dadez.trivvets";
// The stream-cipher key shared with the login and game servers (Client::NetKey): its length and its
// default, which client.json's "net_key" column (16 hex digits) replaces.
inline constexpr unsigned kNetKeyLength = 8;
inline constexpr unsigned char kDefaultNetKey[kNetKeyLength] = {'T', 'r', 'i', 'v', 'v', 'e', 't', 's'};
inline constexpr const char* kNetKeyColumn = "net_key";

// The update screen's jump buttons: the game's social page and the other ways to download it.
inline constexpr const char* kJumpUrlSocial = "https://trivvets.example/social";
inline constexpr const char* kJumpUrlDownloads = "https://trivvets.example/downloads";

// The crash-report SDK's application id of this product: a build setting.
inline constexpr const char* kCrashReportAppId = "trivvets-crash-report";
// The launcher scene, which the first start and every return to the update check load.
inline constexpr const char* kLauncherScene = "Scenes_Launcher";

inline constexpr const char* kClientJsonAsset = "client.json.bytes";
inline constexpr const char* kClientConfigBundle = "lua_config_client";
// The build's client code: its row in client.json, counted from 1.
inline constexpr int kClientCode = 1;

// Storage places and their files.
inline constexpr const char* kPlatformName = "Android";
inline constexpr const char* kAppName = "dadez";
inline constexpr const char* kCacheFolder = "assets/";
inline constexpr const char* kNewSuffix = "New";
inline constexpr const char* kClientJsonFile = "client.json";
inline constexpr const char* kFilesTxt = "files.txt";
inline constexpr const char* kFilesMd5 = "files.md5";
inline constexpr const char* kFilesVerifyTxt = "files_verify.txt";
inline constexpr const char* kZipInfoTxt = "zipinfo.txt";
inline constexpr const char* kClientConfigScript = "client/client";

// Preference keys.
inline constexpr const char* kPrefVersionCode = "VersionCodeOrBuildNumber";
inline constexpr const char* kPrefMiniClient = "ThisisMiniClient";
inline constexpr const char* kPrefDecryptFinish = "decrypt_to_dpath_finish";
inline constexpr const char* kPrefGameSetting = "GameSetting";

// Bundles and reference keys of the loader.
inline constexpr const char* kRootReference = "_OrvoRoot";
inline constexpr const char* kAssetBundleModuleObject = "AssetBundleModule";
inline constexpr const char* kAudioSeBundle = "audiose";
inline constexpr const char* kShaderBundle = "shaders";
inline constexpr const char* kLanguageTypeConfig = "ui/LanguageType";

}  // namespace DeliveryConst

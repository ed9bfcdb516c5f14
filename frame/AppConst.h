#pragma once

#include <string>

namespace Lumbra {

// The application's fixed names, file names and switches, and a few process-wide settings.
class AppConst {
 public:
  static constexpr bool DebugMode = false;
  static constexpr bool LuaByteMode = true;
  static constexpr bool LuaBundleMode = true;
  static constexpr int TimerInterval = 1;
  static constexpr int GameFrameRate = 60;
  static constexpr const char* AppName = "DADez";
  static constexpr const char* LuaTempDir = "Lua/";
  static constexpr const char* AppPrefix = "DADez_";
  static constexpr const char* ExtName = ".orvo3d";
  static constexpr const char* AssetDir = "StreamingAssets";
  static constexpr const char* WebUrl = "http://127.0.0.1:8080/";
  static constexpr const char* ABZipFileName = "/ABFiles.zip";
  static constexpr const char* ClientVersionName = "/client.json";
  static constexpr const char* FilesSizeName = "files.txt";
  static constexpr const char* FilesTextVerifyName = "files_verify.txt";
  static constexpr const char* FilesMD5Name = "files.md5";
  static constexpr const char* VersionCodeOrBuildNumber = "VersionCodeOrBuildNumber";
  static constexpr const char* ZipInfoFileName = "/zipinfo.txt";
  static constexpr const char* IsMiniClient = "ThisisMiniClient";
  static constexpr const char* DecryptKey = "decrypt_to_dpath_finish";  // a preference key, not a cipher key
  static constexpr int Online = 1;
  static constexpr int Offline = 2;
  // The byte code the launch chain scrambles packaged files and the client configuration with
  // (Util.EncryptBuff); fixed once, not bound for scripts.
  static constexpr int ClientCode = 0x5A;

  // Process-wide settings, readable and writable by scripts.
  static bool SceneBundleMode;
  static std::string UserId;
  static int SocketPort;
  static std::string SocketAddress;

  // The engine's data path + "/Lumbra".
  static std::string FrameworkRoot();
};

}  // namespace Lumbra

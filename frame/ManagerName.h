#pragma once

// Registry names of the managers. The registry is keyed by plain strings; several of these names have no
// manager behind them.
struct ManagerName {
  static constexpr const char* Lua = "LuaManager";
  static constexpr const char* Game = "GameManager";
  static constexpr const char* Timer = "TimeManager";
  static constexpr const char* Panel = "PanelManager";
  static constexpr const char* Network = "NetworkManager";
  static constexpr const char* Resource = "ResourceManager";
  static constexpr const char* Thread = "ThreadManager";
  static constexpr const char* ObjectPool = "ObjectPoolManager";
  static constexpr const char* UserInput = "UserInput";
  static constexpr const char* SceneLoad = "SceneLoadManager";
  static constexpr const char* PushMgr = "PushMgr";
  static constexpr const char* AudioMgr = "AudioMgr";
  static constexpr const char* BundleManager = "BundleManager";
  static constexpr const char* LoginManager = "LoginManager";
  static constexpr const char* SceneScheduler = "SceneScheduler";
  static constexpr const char* DownloadManager = "DownloadManager";
  static constexpr const char* VoskShareManager = "VoskShareManager";
};

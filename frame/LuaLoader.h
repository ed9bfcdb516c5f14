#pragma once

#include "engine/core/Object.h"
#include "engine/script/ScriptFileReader.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class ResourceManager;

// The script file reader the frame installs: refuses server-side scripts and reads the others through the
// resource layer (beZip is set: from the bundles, or the loose-file folder of a development start).
class LuaLoader : public engine::ScriptFileReader {
 public:
  LuaLoader() { beZip = true; }
  // A new reader, made the current one.
  static std::shared_ptr<LuaLoader> Create();

  // The client-file rule: a server-side name raises "can't read {name}: invalid client file"
  // (ScriptError); otherwise the bytes from ResourceManager.LoadLuaFile, or none when there is no such
  // script. Loose files from the search path when beZip is off.
  std::optional<std::string> ReadFile(const std::string& name) override;
  // True for names ending, in any letter case and with or without ".lua", in _GS, _GC, _LS, _C2S or _S.
  static bool IsServerFile(std::string_view name);

  // The manager "ResourceManager" from the facade, fetched on first use; null when none is registered.
  ResourceManager* resMgr();

 private:
  engine::Ref<ResourceManager> m_resMgr;
};

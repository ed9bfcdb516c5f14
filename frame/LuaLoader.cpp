/*
 * Supplies script text to the Lua state and refuses names that mark server scripts. ReadFile
 * checks the name first, then reads a loose file or asks the resource manager, depending on beZip.
 */
#include "frame/LuaLoader.h"

#include "engine/script/LuaRef.h"
#include "frame/AppFacade.h"
#include "frame/ManagerName.h"
#include "frame/ResourceManager.h"

#include <cctype>

namespace {

// Only the text is upper-cased, so the suffix must be given in capitals.
bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[text.size() - suffix.size() + i])) != suffix[i]) return false;
  return true;
}

}  // namespace

std::shared_ptr<LuaLoader> LuaLoader::Create() {
  auto loader = std::make_shared<LuaLoader>();
  engine::ScriptFileReader::Install(loader);
  return loader;
}

bool LuaLoader::IsServerFile(std::string_view name) {
  // The suffix is tested on the script's name, so "Foo_S.lua" is refused like "Foo_S".
  if (EndsWithNoCase(name, ".LUA")) name.remove_suffix(4);
  // "_GS" and "_LS" need their own entries because "_S" does not match them: "foo_gs.lua" is cut
  // to "foo_gs" and matches "_GS".
  for (std::string_view suffix : {"_GS", "_GC", "_LS", "_C2S", "_S"})
    if (EndsWithNoCase(name, suffix)) return true;
  return false;
}

std::optional<std::string> LuaLoader::ReadFile(const std::string& name) {
  if (IsServerFile(name)) throw engine::ScriptError("can't read " + name + ": invalid client file");
  if (!beZip) return ReadLooseFile(name);
  if (!resMgr()) return std::nullopt;
  std::optional<std::vector<uint8_t>> bytes = ResourceManager::LoadLuaFile(name);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

ResourceManager* LuaLoader::resMgr() {
  // A failed lookup is not remembered; the next call asks the facade again.
  if (!m_resMgr) m_resMgr = AppFacade::Instance().GetManager<ResourceManager>(ManagerName::Resource);
  return m_resMgr.Get();
}

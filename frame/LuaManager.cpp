#include "frame/LuaManager.h"

void LuaManager::InitStart() {}
void LuaManager::DoFile(const std::string&) {}
void LuaManager::CallFunction(const std::string&) {}
void LuaManager::DoString(const std::string&) {}
void LuaManager::Close() {}

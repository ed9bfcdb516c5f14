#pragma once

#include "frame/Provided.h"

#include <string>

struct lua_State;

// What the script host (LuaManager.InitStart) and the script utilities take from the folders above the
// frame: their script bindings, the debug switches the client-constants chunk reads, the interface texts.
class ScriptExtensions : public Provided<ScriptExtensions> {
 public:
  virtual ~ScriptExtensions() = default;

  // Binds the later folders' classes (each folder's bind/ functions).
  virtual void BindScriptClasses(lua_State* /*L*/) {}
  virtual bool GMViewFlag() { return false; }                // DebugConfig.GMViewFlag
  virtual bool IsOpenInternalPay() { return false; }         // DebugConfig.IsOpenInternalPay
  virtual bool IsGiftCenterActivityOpen() { return false; }  // DebugConfig.IsGiftCenterActivityOpen
  // LanguageService.Instance.GetFromFile(INTERFACE, id); empty when there are no texts.
  virtual std::string InterfaceText(int /*id*/) { return {}; }
};

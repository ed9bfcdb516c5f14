#pragma once

// The script state of a codec fuzz target and its one entry, the script function Fuzz.
#include "engine/core/Log.h"
#include "engine/script/LuaState.h"
#include "engine/script/NativeModules.h"

namespace codec_fuzz {

// Closed at exit, so the leak check sees every script value given back.
inline engine::LuaState& State() {
  static engine::LuaState lua;
  return lua;
}

// Opens the native modules and runs `script`, which defines Fuzz.
inline void Start(const char* script, const char* name) {
  engine::Logger::SetConsole(false);
  engine::OpenNativeModules(State().L());
  State().DoString(script, name);
}

// Fuzz(args...): an error escaping it is a finding (ScriptError ends the run). Garbage is collected now
// and then, so the state stays small over millions of inputs.
template <class... A>
void Run(const A&... args) {
  static unsigned runs = 0;
  State().CallNoResults("Fuzz", args...);
  if (++runs % 256 == 0) State().CollectGarbage();
}

}  // namespace codec_fuzz

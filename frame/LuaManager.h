#pragma once

#include "frame/Base.h"

#include <string>

// The script host's manager. Until the script runtime is built it runs nothing.
class LuaManager : public Manager {
 public:
  // Starts the script state and runs the entry scripts.
  void InitStart();
  // Runs a script file by name.
  void DoFile(const std::string& fileName);
  // Calls the script function named by a dotted name; a missing function is ignored.
  void CallFunction(const std::string& funcName);
  // Runs a chunk of script text.
  void DoString(const std::string& chunk);
  void Close();
};

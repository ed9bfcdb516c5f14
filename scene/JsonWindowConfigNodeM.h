#pragma once

#include <string>
#include <vector>

// The layout of the window-configuration records; nothing in the native code reads or writes them.
struct JsonWindowConfigNodeM {
  std::string Name;
  std::string Title;
  int Index = 0;
  std::string ScriptString;
};

struct JsonWindowConfigNodeMList {
  std::vector<JsonWindowConfigNodeM> functionNodeList;
};

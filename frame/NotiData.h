#pragma once

#include <any>
#include <string>

// The event record of the worker thread.
struct NotiData {
  NotiData(std::string name, std::any param) : evName(std::move(name)), evParam(std::move(param)) {}
  std::string evName;
  std::any evParam;
};

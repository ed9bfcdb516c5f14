#pragma once

#include "services/JsonManager.h"

#include <string_view>

namespace testing_support {

// Loads bytes as a config table and reads every cell through every getter, by id, by index and by pass.
// Whatever the bytes, this must not crash: conversion errors are the only exceptions allowed.
inline void ExerciseTable(std::string_view text) {
  static const char* const keys[] = {"id", "a", "b", "c", "string", "missing"};
  auto read = [](ConfigRow& row) {
    for (const char* key : keys) {
      try {
        row.GetInt(key);
      } catch (const ConfigError&) {}
      try {
        row.Get<std::string>(key);
      } catch (const ConfigError&) {}
      try {
        row.Get<double>(key);
      } catch (const ConfigError&) {}
      try {
        row.GetList(key);
      } catch (const ConfigError&) {}
    }
  };
  if (auto table = JsonManager::Parse2Table(text)) {
    for (ConfigRow& row : table->Iterate()) read(row);
    for (int i = -1; i <= table->Count(); ++i) {
      try {
        table->GetId(i);
      } catch (const ConfigError&) {}
      if (ConfigRow* row = table->UseRow(i)) read(*row);
      try {
        table->GetRowByIndex(i);
      } catch (const ConfigError&) {}
    }
  }
  try {
    for (ConfigRow& row : JsonManager::ParseConfigRows(text)) read(row);
  } catch (const ConfigError&) {}
}

}  // namespace testing_support

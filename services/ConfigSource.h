#pragma once

#include "services/JsonManager.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// Where config tables come from by name ("ui/AudioConfig", "string/StringConfig_Hint"): the resource layer
// in the running client, a folder or memory in tests and tools. Until loaders are set every table is missing.
class ConfigSource {
 public:
  using Loader = std::function<std::optional<Bytes>(std::string_view name)>;

  // The loader of tables with config variants and the one of language-dependent tables (the text tables).
  static void SetLoaders(Loader multiVersion, Loader multiLanguage);
  // The table's bytes; nullopt when the table is missing.
  static std::optional<Bytes> LoadMultiVersionConfigBytes(std::string_view name);
  static std::optional<Bytes> LoadMultiLngConfigBytes(std::string_view name);

  // Reads "<root>/<name>.json"; nullopt when the file is missing.
  static Loader FromFolder(std::string root);
  // Serves texts by table name.
  static Loader FromMemory(std::map<std::string, std::string, std::less<>> tables);
};

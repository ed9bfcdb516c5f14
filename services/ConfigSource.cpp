/*
 * Keeps one process-wide pair of table loaders and passes a table's name to the one that fits the
 * call. SetLoaders replaces both at once, and the two load methods share Call. FromFolder and
 * FromMemory build loaders that own their root or their texts, so these outlive the caller's
 * arguments.
 */
#include "services/ConfigSource.h"

#include "engine/core/ProcessState.h"
#include "engine/storage/Files.h"

namespace {

struct Loaders {
  ConfigSource::Loader multiVersion;
  ConfigSource::Loader multiLanguage;
};

Loaders& Current() {
  static Loaders loaders;
  return loaders;
}

std::optional<Bytes> Call(const ConfigSource::Loader& loader, std::string_view name) {
  // An unset std::function tests false here. Calling it would throw std::bad_function_call instead
  // of reporting the table as missing.
  return loader ? loader(name) : std::nullopt;
}

}  // namespace

void ConfigSource::SetLoaders(Loader multiVersion, Loader multiLanguage) {
  Current() = Loaders{std::move(multiVersion), std::move(multiLanguage)};
}

std::optional<Bytes> ConfigSource::LoadMultiVersionConfigBytes(std::string_view name) {
  return Call(Current().multiVersion, name);
}

std::optional<Bytes> ConfigSource::LoadMultiLngConfigBytes(std::string_view name) {
  return Call(Current().multiLanguage, name);
}

ConfigSource::Loader ConfigSource::FromFolder(std::string root) {
  return [root = std::move(root)](std::string_view name) {
    return engine::Files::ReadBytes(root + "/" + std::string(name) + ".json");
  };
}

ConfigSource::Loader ConfigSource::FromMemory(std::map<std::string, std::string, std::less<>> tables) {
  return [tables = std::move(tables)](std::string_view name) -> std::optional<Bytes> {
    // The map's std::less<> lets find take the string_view as it is.
    auto it = tables.find(name);
    if (it == tables.end()) return std::nullopt;
    return Bytes(it->second.begin(), it->second.end());
  };
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] { Current() = {}; });
}  // namespace

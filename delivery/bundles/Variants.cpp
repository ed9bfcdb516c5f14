/*
 * Chooses which variant of an asset bundle to load and supplies the variant names that come from
 * settings. ApplyStartSettings takes them from the debug config and also sets the release mode,
 * while GetLanguageGameSetting takes the language variant from a config table. RemapVariantName
 * ranks a bundle's known variants against the active pair and, for UI names, the default pair.
 * GetSavedLanguageName keeps the player's stored language in a static that a process-state reset
 * empties.
 */
#include "delivery/bundles/AssetBundleModule.h"

#include "delivery/DeliveryConst.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "services/DebugConfig.h"
#include "services/DeviceTool.h"
#include "services/JsonManager.h"
#include "services/PlayerPrefsX.h"
#include "services/StringConst.h"

#include <algorithm>
#include <climits>

namespace {

// Larger than the real ranks 0 and 1, so a strict less-than lets a real match replace it.
constexpr int kNoMatchRank = INT_MAX - 1;

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The rank is the slot index, so slot 0 beats slot 1. With variants {"en", "hd"} and base
// "ui_main", "ui_main.hd" ranks 1. An empty slot is skipped, as it would otherwise match
// "ui_main.".
int rankOf(const std::string& candidate, const std::string& base, const std::string (&variants)[2]) {
  for (int i = 0; i < 2; ++i)
    if (!variants[i].empty() && candidate == base + "." + variants[i]) return i;
  return kNoMatchRank;
}

}  // namespace

std::optional<std::string> AssetBundleModule::SavedLanguageName;

void AssetBundleModule::ApplyStartSettings() {
  std::string configType = DebugConfig::Instance().GetConfigType();
  if (configType.empty()) engine::LogWarning("[AssetBundleModule.Initialize]config type is empty");
  SetConfigVariantName(configType);
  std::string defaultConfig = DebugConfig::Instance().GetDefaultUIConfigType();
  if (!defaultConfig.empty()) {
    SetDefaultConfigVariantName(defaultConfig);
    engine::Log("[GetDefaultUIConfigType]:{0}", defaultConfig);
  }
  bool high = DeviceTool::MemoryLevel() == DeviceLevel::High;
  ReleaseMode = high ? AssetBundleReleaseMode::DELAY : AssetBundleReleaseMode::IMMEDIATELY;
}

std::string AssetBundleModule::RemapVariantName(const std::string& assetBundleName) {
  std::string name = lower(assetBundleName);
  if (!m_kbundlesWithVariant) return name;
  // A variant already in the request is dropped: "ui_main.en" and "ui_main" both give "ui_main".
  std::string base = name.substr(0, name.find('.'));
  std::vector<const std::string*> candidates;
  // The first dot must sit right after the base, so base "ui" does not pick up "ui_main.en".
  for (const std::string& v : *m_kbundlesWithVariant)
    if (v.find('.') == base.size() && v.compare(0, base.size(), base) == 0) candidates.push_back(&v);
  if (candidates.empty()) return name;

  auto choose = [&](const std::string(&variants)[2], const std::string*& winner, int& best) {
    for (const std::string* c : candidates) {
      int rank = rankOf(*c, base, variants);
      if (rank < best) {
        best = rank;
        winner = c;
      }
    }
  };
  // Starting from the first candidate keeps the winner non-null and makes it the fallback when
  // nothing matches.
  const std::string* winner = candidates.front();
  int best = rankOf(*winner, base, m_ActiveVariants);
  choose(m_ActiveVariants, winner, best);
  if (best == kNoMatchRank && base.find("ui") != std::string::npos) choose(m_DefaultVariants, winner, best);
  if (best == kNoMatchRank)
    engine::LogError(
        "[RemapVariantName]Ambigious asset bundle variant chosen because there was no matching active variant: " +
        *winner);
  return *winner;
}

void AssetBundleModule::GetLanguageGameSetting() {
  std::string language = StringConst::GetNowLanguage();
  std::optional<std::string> found;
  try {
    // The first row is the fallback. A matching row overrides it and ends the search, but one
    // without "variant_name" leaves the fallback in place.
    bool first = true;
    for (const ConfigRow& row :
         JsonManager::ParseConfigRows(LoadConfigBytes(DeliveryConst::kLanguageTypeConfig, ".json"))) {
      bool matches = row.Get<std::string>("language_name") == language;
      if (first || matches) {
        if (row.Contains("variant_name")) found = row.Get<std::string>("variant_name");
        if (matches) break;
      }
      first = false;
    }
  } catch (const std::exception& e) {
    engine::LogError("[GetLanguageGameSetting]{}", e.what());
  }
  if (!found || found->empty()) {
    engine::LogError("Can't find language Variant");
    return;
  }
  SetLanguageVariantName(*found);
}

std::optional<std::string> AssetBundleModule::GetSavedLanguageName() {
  // Preferences are read only while nothing is cached. The stored value is a string that itself
  // holds JSON, hence the second parse; text that does not parse yields no object and leaves the
  // cache as it was.
  if ((!SavedLanguageName || SavedLanguageName->empty()) && PlayerPrefsX::HasKey(DeliveryConst::kPrefGameSetting)) {
    nlohmann::json value = PlayerPrefsX::Get(DeliveryConst::kPrefGameSetting);
    if (value.is_string()) {
      nlohmann::json setting = nlohmann::json::parse(value.get<std::string>(), nullptr, false);
      if (setting.is_object() && setting.contains("LanguageType") && setting["LanguageType"].is_string())
        SavedLanguageName = setting["LanguageType"].get<std::string>();
    }
  }
  return SavedLanguageName;
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset =
    engine::ProcessState::OnReset([] { AssetBundleModule::SavedLanguageName.reset(); });
}  // namespace

/*
 * Loads the text tables of one language into memory and answers lookups by kind and id. Instance
 * creates the object and calls SetLanguage, which empties the cache and runs ReadTable for each
 * kind in kLoadOrder. Lookups then touch only the cache and return a marker text instead of
 * throwing when something is absent. The chosen language is also stored outside the object, so it
 * survives Clear and is used when the next Instance loads the tables.
 */
#include "services/LanguageService.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "frame/AppFacade.h"
#include "frame/LuaManager.h"
#include "frame/ManagerName.h"
#include "services/ConfigSource.h"
#include "services/JsonManager.h"

namespace {

std::unique_ptr<LanguageService>& Singleton() {
  static std::unique_ptr<LanguageService> instance;
  return instance;
}

std::string& DefaultLanguage() {
  static std::string language = "Chinese";
  return language;
}

// The scripts' call stack, for a lookup that scripts made with a kind or id that has no text.
void LogScriptStack() {
  auto* lua = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
  if (!lua) return;
  // A failing trace must not turn a missing text into an exception for the caller.
  try {
    lua->DoString("Debug.LogWarning(debug.traceback())");
  } catch (const std::exception& e) {
    engine::LogError("[LanguageService] {}", e.what());
  }
}

// Only kinds for which TableFile returns a name may stand here, because ReadTable builds a
// std::string from it and null is not allowed there.
constexpr TextType kLoadOrder[] = {TextType::HINT,  TextType::INTERFACE, TextType::DIALOGUE,
                                   TextType::TASK,  TextType::ITEM,      TextType::UNIT,
                                   TextType::SKILL, TextType::ACTIVITY,  TextType::NAME};

}  // namespace

std::vector<std::string> LanguageService::Languages = {"Chinese"};

LanguageService& LanguageService::Instance() {
  std::unique_ptr<LanguageService>& instance = Singleton();
  if (!instance) {
    // The object is stored before its tables load, so a call to Instance during loading finds it
    // instead of creating a second one.
    instance.reset(new LanguageService());
    instance->SetLanguage(Default());
  }
  return *instance;
}

void LanguageService::Clear() { Singleton().reset(); }

const std::string& LanguageService::Default() { return DefaultLanguage(); }

bool LanguageService::HasLanguage(const std::string& language) {
  // The match is exact, including case: "chinese" is not "Chinese".
  for (const std::string& entry : Languages)
    if (entry == language) return true;
  return false;
}

const char* LanguageService::TypeName(TextType type) {
  // Indexed by the enum's number, so the order must follow TextType, where ITEM = 9 is the tenth
  // name. A new kind needs an entry here and a higher bound below.
  static const char* const names[] = {"INTERFACE", "HINT",    "DESC", "BATTLE", "DIALOGUE", "TASK",     "ARENA",
                                      "NPC",       "TRIVEGG", "ITEM", "UNIT",   "SKILL",    "ACTIVITY", "NAME"};
  int i = static_cast<int>(type);
  return i >= 0 && i < 14 ? names[i] : "UNKNOWN";
}

const char* LanguageService::TableFile(TextType type) {
  switch (type) {
    case TextType::INTERFACE:
      return "StringConfig_Interface";
    case TextType::HINT:
      return "StringConfig_Hint";
    case TextType::DIALOGUE:
      return "StringConfig_Dialogue";
    case TextType::TASK:
      return "StringConfig_Task";
    case TextType::ITEM:
      return "StringConfig_Item";
    case TextType::UNIT:
      return "StringConfig_Unit";
    case TextType::SKILL:
      return "StringConfig_Skill";
    case TextType::ACTIVITY:
      return "StringConfig_Activity";
    case TextType::NAME:
      return "StringConfig_Name";
    default:
      return nullptr;
  }
}

void LanguageService::SetLanguage(const std::string& language) {
  if (!HasLanguage(language)) engine::LogError("Invalid Language {}", language);
  // When Instance calls, language refers to this very string; assigning a std::string to itself is
  // harmless.
  DefaultLanguage() = language;
  _language = language;
  // Without this, a table that fails to load would go on serving texts of the previous language.
  StringsByFile.clear();
  for (TextType type : kLoadOrder) ReadTable(type, TableFile(type));
}

void LanguageService::ReadTable(TextType type, const char* fileName) {
  std::string path = std::string("string/") + fileName;
  std::optional<Bytes> bytes = ConfigSource::LoadMultiLngConfigBytes(path);
  if (!bytes || bytes->empty()) {
    // Leaving before the map entry is made means later lookups report the type as not found, not
    // the id.
    engine::LogError("Localization Files Not Found :{}", path);
    return;
  }
  // The entry exists from here on, even if parsing fails, and rows read before an error stay
  // usable.
  std::map<int, std::string>& table = StringsByFile[static_cast<int>(type)];
  table.clear();
  std::string rowId;
  try {
    for (ConfigRow& row : JsonManager::ParseConfigRows(std::move(bytes))) {
      const nlohmann::json* id = row.Cell("id");
      // Kept as JSON text before GetInt runs, so that the log can show an id that is not an
      // integer.
      rowId = id ? JsonManager::Serialize(*id) : std::string();
      int key = row.GetInt("id");
      // emplace keeps the first text of a repeated id, and the throw ends the pass, so later rows
      // are not loaded.
      if (!table.emplace(key, row.Get<std::string>("string")).second)
        throw ConfigError("the id " + std::to_string(key) + " appears twice");
    }
  } catch (const ConfigError& e) {
    engine::LogError(e.what());
    // The id is that of the last row started, or empty if the error came before the first row.
    engine::LogError("[ReadTextAsset]{} format error,id:{}", path, rowId);
  }
}

std::string LanguageService::GetFromFile(TextType type, int id) const {
  auto table = StringsByFile.find(static_cast<int>(type));
  if (table == StringsByFile.end()) {
    engine::LogWarning("Localization Type Not Found : {}", TypeName(type));
    LogScriptStack();
    return ErrorText;
  }
  auto text = table->second.find(id);
  if (text == table->second.end()) {
    engine::LogWarning("{} Localization ID Not Found : {}", TypeName(type), id);
    LogScriptStack();
    return ErrorText;
  }
  return text->second;
}

std::string LanguageService::GetFromFileWithParam(TextType type, int id,
                                                  std::span<const engine::FormatArg> args) const {
  std::string error;
  // A failed lookup sends ErrorText through the same formatting, so the caller still gets a text.
  std::optional<std::string> text = engine::FormatText(GetFromFile(type, id), args, &error);
  if (text) return *text;
  engine::LogError("GetFromFileWithParam Error:{},{} [{}]", TypeName(type), id, error);
  return fmt::format("<color=red>GetFromFileWithParam Error:{},{}</color>", TypeName(type), id);
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] {
  Singleton().reset();
  DefaultLanguage() = "Chinese";
  LanguageService::Languages = {"Chinese"};
});
}  // namespace

#pragma once

#include "engine/core/TextFormat.h"

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

// The kind of a table text; the kinds with a table are listed in LanguageService.
enum class TextType {
  INTERFACE = 0,
  HINT = 1,
  DESC = 2,
  BATTLE = 3,
  DIALOGUE = 4,
  TASK = 5,
  ARENA = 6,
  NPC = 7,
  TRIVEGG = 8,
  ITEM = 9,
  UNIT = 10,
  SKILL = 11,
  ACTIVITY = 12,
  NAME = 13,
};

// The text tables ("string/StringConfig_…", columns "id" and "string") by kind and id, read through the
// language-aware config loader.
class LanguageService {
 public:
  static constexpr const char* ErrorText = "ERROR_TEXT";

  // The singleton; creating it assigns Language = Default, which loads every table.
  static LanguageService& Instance();
  // Drops the singleton; the next Instance reloads every table.
  static void Clear();

  static std::vector<std::string> Languages;
  static const std::string& Default();
  static bool HasLanguage(const std::string& language);

  const std::string& Language() const { return _language; }
  // An unknown language is logged ("Invalid Language …") and taken all the same; every table is reloaded.
  void SetLanguage(const std::string& language);

  // The text, or "ERROR_TEXT" (with a warning) when the kind has no table or its table lacks the id.
  std::string GetFromFile(TextType type, int id) const;
  // The text used as a composite format over `args`; a red error text (logged) when formatting fails.
  std::string GetFromFileWithParam(TextType type, int id, std::span<const engine::FormatArg> args) const;

  static const char* TypeName(TextType type);
  // The table file of a kind, or null for the kinds without a table.
  static const char* TableFile(TextType type);

 private:
  LanguageService() = default;
  void ReadTable(TextType type, const char* fileName);

  std::string _language;
  std::map<int, std::map<int, std::string>> StringsByFile;
};

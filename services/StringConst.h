#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The launcher's built-in texts by id, in four languages. The language is chosen once (the saved language,
// else the device language, when the build's language list holds it; else the list's first entry) and kept
// until Reset.
class StringConst {
 public:
  // What the choice reads from other subsystems; app/ installs them. Unset hooks read as empty.
  struct Hooks {
    // The player's saved language name (the bundle loader's), empty when none.
    std::function<std::string()> savedLanguage;
  };
  static void SetHooks(Hooks hooks);

  static constexpr const char* Default = "English";
  static constexpr const char* CSLanguageTypeFileName = "CSLangType";

  // The text of `id` in the current language (English for a language without texts); nullopt for an id
  // the table lacks.
  static std::optional<std::string> GetText(int id);
  // The current launcher language, chosen first when still empty. The build's list is the package's built-in
  // text resource "CSLangType"; without it the language stays the saved one (or empty).
  static std::string GetNowLanguage();
  // The build's languages; null before the language was chosen.
  static const std::vector<std::string>* CSLanguageTypeList();
  // Forgets the chosen language and the language list.
  static void Reset();

 private:
  static void ResolveLanguage();
  static const std::map<std::string, std::map<int, std::string>>& LanguageDict();
};

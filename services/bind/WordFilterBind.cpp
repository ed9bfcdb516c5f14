/*
 * Lets scripts test and mask texts with the word filter by adding functions to Lumbra.LuaHelper.
 * Each call converts its UTF-8 text to UTF-16 and asks the WordFilter singleton; masked text is
 * converted back before it returns.
 */
#include "services/bind/WordFilterBind.h"

#include "engine/canvas/UIString.h"
#include "engine/script/Bind.h"
#include "frame/LuaHelper.h"
#include "services/WordFilter.h"

#include <stdexcept>
#include <string>

namespace {

// Both forms of FilterWord end here once their mask is a single unit.
std::string FilterWith(const std::string& text, char16_t mask) {
  return engine::ToUtf8(WordFilter::Instance().Filter(engine::ToUtf16(text), mask));
}

}  // namespace

void BindWordFilter(lua_State* L) {
  // A numeric mask of 42 means "*". The cast keeps the low 16 bits, so 65578 gives the same mask.
  engine::script::Class<Lumbra::LuaHelper>(L, "LuaHelper", "Lumbra")
      .Static(
          "HasFilterWord",
          +[](const std::string& text) { return WordFilter::Instance().HasFilterWord(engine::ToUtf16(text)); })
      // The mask is one UTF-16 unit: a code-unit number, or the first unit of a text (an empty one is a
      // script error).
      .Static("FilterWord",
              engine::script::Overload(
                  +[](const std::string& text, int mask) { return FilterWith(text, static_cast<char16_t>(mask)); },
                  +[](const std::string& text, const std::string& mask) {
                    const std::u16string unit = engine::ToUtf16(mask);
                    if (unit.empty()) throw std::invalid_argument("FilterWord: the mask is empty");
                    // Later units are ignored: "*#" masks with "*".
                    return FilterWith(text, unit[0]);
                  }))
      .Static(
          "IsValidName",
          +[](const std::string& text) { return WordFilter::Instance().IsValidName(engine::ToUtf16(text)); });
}

#include "engine/script/StackCheck.h"

#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine::script::detail {

void CheckStack(lua_State* L, int base, int results, const char* function) {
  int top = lua_gettop(L);
  if (top == base + results) return;
  lua_Debug ar{};
  if (!function && lua_getstack(L, 0, &ar) && lua_getinfo(L, "n", &ar) && ar.name) function = ar.name;
  std::string line = fmt::format(
      "C function '{}' got {} arguments and returned {} results but left {} values on "
      "the Lua stack",
      function ? function : "?", base, results, top);
  LogError(std::string_view(line));
  // The process ends here: the line goes to stderr as well, whatever the log's sinks do with it.
  std::fprintf(stderr, "%s\n", line.c_str());
  std::abort();
}

}  // namespace engine::script::detail

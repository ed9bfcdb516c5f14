#pragma once

#include "engine/script/Lua.h"

namespace engine::script {

// Debug builds check every C function that scripts can call: on return, the stack holds its arguments
// and exactly the results it reports above them, nothing left over and nothing taken away.
#ifdef NDEBUG
inline constexpr bool kStackChecks = false;
#else
inline constexpr bool kStackChecks = true;
#endif

namespace detail {
// Ends the process with an error line naming `function` when the stack is not `base` + `results` high.
void CheckStack(lua_State* L, int base, int results, const char* function);
}  // namespace detail

// `F` as scripts should get it: with the stack check of debug builds.
template <lua_CFunction F>
int Checked(lua_State* L) {
  if constexpr (kStackChecks) {
    int base = lua_gettop(L);
    int results = F(L);
    detail::CheckStack(L, base, results, nullptr);
    return results;
  } else {
    return F(L);
  }
}

}  // namespace engine::script

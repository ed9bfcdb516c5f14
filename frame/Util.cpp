#include "frame/Util.h"

#include "frame/AppFacade.h"
#include "frame/LuaManager.h"
#include "frame/ManagerName.h"

namespace Lumbra {

void Util::CallMethod(const std::string& module, const std::string& func) {
  if (LuaManager* lua = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua))
    lua->CallFunction(module + "." + func);
}

}  // namespace Lumbra

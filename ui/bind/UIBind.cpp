#include "ui/bind/UIBind.h"

#include "engine/script/Bind.h"
#include "ui/SortingLayerController.h"
#include "ui/UIScreenAdapter.h"

void BindUI(lua_State* L) {
  engine::script::Class<UIScreenAdapter>(L, "UIScreenAdapter").Method("AdaptScreen", &UIScreenAdapter::AdaptScreen);
  engine::script::Class<SortingLayerController>(L, "SortingLayerController")
      .Method("SetLayerSelf", &SortingLayerController::SetLayerSelf);
}

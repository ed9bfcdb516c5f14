/*
 * Teaches the scene loader how to build the login screens' components from JSON. Each registered
 * maker takes the object and its parameters, finds or adds the component, fills the fields it
 * knows and returns it. Components without parameters share one generic maker, while the login
 * panel and the scene control read theirs.
 */
#include "net/NetComponentTypes.h"

#include "engine/assets/InlineTemplates.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "net/login/LoginSceneCtrl.h"
#include "net/screens/UILoginServerOption.h"
#include "net/screens/UIServerItem.h"
#include "net/screens/UI_LoginNotice_Panel_Update.h"
#include "net/screens/UI_LoginQueue_Panel_Update.h"
#include "net/screens/UI_Login_Panel_Update.h"

namespace {

// Reuses a component the object already has, so a maker run on an object that carries one does not
// add a second.
template <class T>
T* getOrAdd(engine::GameObject& o) {
  T* t = o.GetComponent<T>();
  return t ? t : o.AddComponent<T>();
}

// For components that need nothing from the scene file: the JSON parameter is left unnamed and
// ignored.
template <class T>
void registerPlain(const char* name) {
  engine::ComponentTypes::Register(
      name, [](engine::GameObject& o, const nlohmann::json&) -> engine::Component* { return getOrAdd<T>(o); });
}

}  // namespace

void RegisterNetComponentTypes() {
  // The window's entry and page-toggle templates are described inline.
  engine::ComponentTypes::Register(
      "UI_Login_Panel_Update", [](engine::GameObject& o, const nlohmann::json& p) -> engine::Component* {
        auto* panel = getOrAdd<UI_Login_Panel_Update>(o);
        // The test has to come first: p is const, and nlohmann's const operator[] must not be
        // given a missing key. Without the key the field keeps its present value.
        if (p.contains("Button_ServerItem"))
          panel->Button_ServerItem = engine::InlineTemplates::Hold(o, p["Button_ServerItem"]);
        if (p.contains("Toggle_ServerOption"))
          panel->Toggle_ServerOption = engine::InlineTemplates::Hold(o, p["Toggle_ServerOption"]);
        return panel;
      });
  registerPlain<UI_LoginQueue_Panel_Update>("UI_LoginQueue_Panel_Update");
  registerPlain<UI_LoginNotice_Panel_Update>("UI_LoginNotice_Panel_Update");
  registerPlain<UIServerItem>("UIServerItem");
  registerPlain<UILoginServerOption>("UILoginServerOption");
  // The login scene's two decoration sets: {"m_ShowObject": [refs], "m_ShowObject2": [refs]}.
  engine::ComponentTypes::Register(
      "LoginSceneCtrl", [](engine::GameObject& o, const nlohmann::json& p) -> engine::Component* {
        auto* ctrl = getOrAdd<LoginSceneCtrl>(o);
        // References are resolved through a callback that may run after this maker returns. The
        // handle lets it notice that the component is gone, which a raw pointer could not.
        engine::Ref<LoginSceneCtrl> handle(ctrl);
        using Set = std::vector<engine::Ref<engine::GameObject>> LoginSceneCtrl::*;
        for (auto [key, set] : {std::pair<const char*, Set>{"m_ShowObject", &LoginSceneCtrl::m_ShowObject},
                                {"m_ShowObject2", &LoginSceneCtrl::m_ShowObject2}}) {
          auto list = p.find(key);
          // A missing set is allowed and passes silently; a value of the wrong type is logged
          // below, and the other set is still read.
          if (list == p.end()) continue;
          if (!list->is_array()) {
            engine::LogError("LoginSceneCtrl on \"{}\": {} is no list", o.Name(), key);
            continue;
          }
          // The capture set = set copies the structured binding into a variable of its own,
          // because C++17 does not let a lambda capture the binding directly.
          for (const auto& ref : *list)
            engine::SceneFile::Refer(ref, [handle, set = set](engine::GameObject* g) {
              // Nothing is added for a null object or a destroyed control, so the set can end up
              // shorter than the list in the file.
              if (LoginSceneCtrl* c = handle.Get(); c && g) (c->*set).push_back(g);
            });
        }
        return ctrl;
      });
}

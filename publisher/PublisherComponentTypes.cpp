/*
 * Registers one factory per component type name. A factory takes the object's existing component
 * of that type or adds one, copies the JSON properties onto it and returns it. The properties are
 * written after the component was added, so its constructor can't see them. Registration has to
 * come before a scene file or template that uses these names is built.
 */
#include "publisher/PublisherComponentTypes.h"

#include "engine/assets/Asset.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "publisher/BindEmail.h"
#include "publisher/Example.h"
#include "publisher/Example.h"
#include "publisher/GuestControl.h"
#include "publisher/LauangeChange.h"
#include "publisher/OVSDK.h"
#include "publisher/OVSDKConector.h"
#include "publisher/PayPanelLayout.h"
#include "publisher/PurchaseControl.h"
#include "publisher/PayPanelLayout.h"
#include "publisher/PurchaseControl.h"
#include "publisher/Register.h"
#include "publisher/SignInControl.h"
#include "publisher/UrlInvariant.h"

#include <nlohmann/json.hpp>

namespace Orrivane {
namespace {

// An absent key or an empty path gives null without a log, since templates are optional; a path
// that loads nothing gives null and an error naming the key. A value that is not a string makes
// value() throw.
engine::GameObjectTemplate* TemplateOf(const nlohmann::json& p, const char* key) {
  std::string path = p.value(key, std::string());
  if (path.empty()) return nullptr;
  auto* templ = engine::Resources::Load<engine::GameObjectTemplate>(path, engine::AssetType::Template);
  if (!templ) engine::LogError("[Publisher] no template {} for {}", path, key);
  return templ;
}

// Writes `out` only when the key exists and holds a string. An absent key or {"language": 5}
// leaves the component's own default in place, with no log.
void Text(const nlohmann::json& p, const char* key, std::string& out) {
  if (auto it = p.find(key); it != p.end() && it->is_string()) out = it->get<std::string>();
}

// Reuses a component the object already has, so naming the type again configures the same one
// instead of adding a second.
template <class T>
T* Add(engine::GameObject& o) {
  T* t = o.GetComponent<T>();
  return t ? t : o.AddComponent<T>();
}

}  // namespace

void RegisterPublisherComponentTypes() {
  engine::ComponentTypes::Register("OVSDK", [](engine::GameObject& o, const nlohmann::json& p) -> engine::Component* {
    OVSDK* core = Add<OVSDK>(o);
    // Host is a static of UrlInvariant and not a field of this component: it changes the address
    // and the signing key of requests built anywhere in the client.
    Text(p, "Host", Service::UrlInvariant::Host);
    Text(p, "appKey", core->appKey);
    Text(p, "osVersion", core->osVersion);
    Text(p, "appVersion", core->appVersion);
    Text(p, "appUrl", core->appUrl);
    Text(p, "language", core->language);
    Text(p, "TermsPageId", core->TermsPageId);
    return core;
  });
  engine::ComponentTypes::Register("OVSDKConector",
                                   [](engine::GameObject& o, const nlohmann::json& p) -> engine::Component* {
                                     OVSDKConector* connector = Add<OVSDKConector>(o);
                                     if (std::string canvas = p.value("sdkCanvas", std::string()); !canvas.empty()) {
                                       // The canvas is looked up once, here. A name that matches
                                       // nothing is logged, and the connector is still returned,
                                       // with a null canvas.
                                       connector->sdkCanvas = o.GetEngine().Find(canvas, true);
                                       if (!connector->sdkCanvas)
                                         engine::LogError("[Publisher] no canvas {} for the connector", canvas);
                                     }
                                     // Unlike Text, this assigns in every case: a missing key sets
                                     // the field to null.
                                     connector->SignInObj = TemplateOf(p, "SignInObj");
                                     connector->purchaseObj = TemplateOf(p, "purchaseObj");
                                     // The current value serves as the fallback, so an absent key
                                     // keeps the component's default, and it also fixes the type
                                     // the JSON number is converted to.
                                     connector->timeCold = p.value("timeCold", connector->timeCold);
                                     return connector;
                                   });
  engine::ComponentTypes::Register("SignInControl",
                                   [](engine::GameObject& o, const nlohmann::json& p) -> engine::Component* {
                                     SignInControl* panel = Add<SignInControl>(o);
                                     // These are the panels the sign-in panel opens on demand:
                                     // Register from SignUp, Guest from GuestSignIn and
                                     // BindEmailObj from BindEmail.
                                     panel->Register = TemplateOf(p, "Register");
                                     panel->Guest = TemplateOf(p, "Guest");
                                     panel->BindEmailObj = TemplateOf(p, "BindEmailObj");
                                     return panel;
                                   });
  // This type and the next two read no properties, so the JSON parameter stays unnamed; their part
  // names come from the defaults in the class.
  engine::ComponentTypes::Register(
      "GuestControl",
      [](engine::GameObject& o, const nlohmann::json&) -> engine::Component* { return Add<GuestControl>(o); });
  engine::ComponentTypes::Register(
      "Register", [](engine::GameObject& o, const nlohmann::json&) -> engine::Component* { return Add<Register>(o); });
  engine::ComponentTypes::Register("BindEmail", [](engine::GameObject& o, const nlohmann::json&) -> engine::Component* {
    return Add<BindEmail>(o);
  });
  engine::ComponentTypes::Register("LauangeChange",
                                   [](engine::GameObject& o, const nlohmann::json& p) -> engine::Component* {
                                     LauangeChange* change = Add<LauangeChange>(o);
                                     // Only the exact text "Chinese" changes the field. "English"
                                     // and unknown texts alike leave the value the component
                                     // already has.
                                     if (p.value("_lauange", std::string("English")) == "Chinese")
                                       change->_lauange = Lauange::Chinese;
                                     auto labels = p.find("labels");
                                     // Labels are optional: without an object under this key the
                                     // component is returned with just its language set.
                                     if (labels == p.end() || !labels->is_object()) return change;
                                     // With {"a": ["x", 3, "y"], "b": "z"} group "a" receives "x"
                                     // and "y", and "b" is passed over because it is no array. A
                                     // group is created by its first pushed path, so an array
                                     // without strings leaves no entry.
                                     for (const auto& [group, paths] : labels->items()) {
                                       if (!paths.is_array()) continue;
                                       for (const auto& path : paths)
                                         if (path.is_string()) change->labels[group].push_back(path.get<std::string>());
                                     }
                                     return change;
                                   });
  engine::ComponentTypes::Register("PurchaseControl",
                                   [](engine::GameObject& o, const nlohmann::json& p) -> engine::Component* {
                                     PurchaseControl* chooser = Add<PurchaseControl>(o);
                                     // SpawnMethodBtn clones this template once per button;
                                     // without it the chooser logs an error and shows no method
                                     // buttons.
                                     chooser->payMethodBtnTemplate = TemplateOf(p, "payMethodBtnTemplate");
                                     return chooser;
                                   });
  engine::ComponentTypes::Register("PayPanelLayout",
                                   [](engine::GameObject& o, const nlohmann::json& p) -> engine::Component* {
                                     PayPanelLayout* layout = Add<PayPanelLayout>(o);
                                     // Paths are appended in file order after those the layout
                                     // already holds; entries that are not strings are skipped.
                                     if (auto items = p.find("m_itemRectTran"); items != p.end() && items->is_array())
                                       for (const auto& path : *items)
                                         if (path.is_string())
                                           layout->m_itemRectTran.push_back(path.get<std::string>());
                                     Text(p, "m_gridLayoutGroup", layout->m_gridLayoutGroup);
                                     // Only the bottom offset can be set from the file; the other
                                     // sides keep the component's values.
                                     layout->m_rectOffset.bottom = p.value("bottom", layout->m_rectOffset.bottom);
                                     return layout;
                                   });
  engine::ComponentTypes::Register("Example", [](engine::GameObject& o, const nlohmann::json& p) -> engine::Component* {
    Example* demo = Add<Example>(o);
    demo->isMsPay = p.value("isMsPay", demo->isMsPay);
    return demo;
  });
}

}  // namespace Orrivane

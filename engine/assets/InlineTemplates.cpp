/*
 * Turns an inline template description into a template kept alive by a component on the object
 * that uses it.
 */
#include "engine/assets/InlineTemplates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

namespace engine {

GameObjectTemplate* InlineTemplates::Hold(GameObject& owner, const nlohmann::json& value) {
  if (!value.is_object() || !value.contains("template") || !value["template"].is_object()) {
    LogError("object \"{}\": {} is no {{\"template\": object}}", owner.Name(), value.dump());
    return nullptr;
  }
  // One holder per object collects all its templates. Each sits behind a shared pointer, so
  // pointers returned earlier stay valid when the list grows.
  auto* holder = owner.GetComponent<InlineTemplates>();
  if (!holder) holder = owner.AddComponent<InlineTemplates>();
  const nlohmann::json& description = value["template"];
  holder->held_.push_back(
      std::make_shared<GameObjectTemplate>(description.value("name", std::string("Template")), description));
  return holder->held_.back().get();
}

}  // namespace engine

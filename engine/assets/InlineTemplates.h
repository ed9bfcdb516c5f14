#pragma once

#include "engine/assets/Asset.h"
#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace engine {

// The object templates a scene file describes inline ({"template": {...object...}} in a component's
// properties), owned by the object that uses them, so they live exactly as long as it does.
class InlineTemplates : public Component {
 public:
  // A template of `value`'s "template" description held on `owner`; null (logged) when `value` is none.
  static GameObjectTemplate* Hold(GameObject& owner, const nlohmann::json& value);

 private:
  std::vector<std::shared_ptr<GameObjectTemplate>> held_;
};

}  // namespace engine

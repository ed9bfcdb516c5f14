#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <string>
#include <vector>

// Data that UI objects carry for the content tools; nothing at run time reads it.
class UIExport : public engine::Component {
 public:
  struct ExportInfo {
    engine::Ref<engine::GameObject> obj;
    std::string name;
    std::string type;
  };
  std::vector<ExportInfo> exportGameobject;
  std::string exportPath;
};

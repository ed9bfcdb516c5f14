#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ConfigTable;

namespace engine {
class ParticleSystem;
class TrailRenderer;
}  // namespace engine

enum class LayerSettingType { Normal = 0, Effect = 1, InheritNormal = 2, InheritEffect = 3 };

struct LayerUtils {
  std::string layerName;
  int layerOrder = 0;
};

// Gives its object the sorting layer and order of a panel: from a row of "ui/UIPanelConfig" or from a parent
// canvas, plus an offset; applied to a canvas of its own (Normal kinds) or to every particle system and trail
// beneath it (Effect kinds).
class SortingLayerController : public engine::Component {
 public:
  LayerSettingType layerSettingType = LayerSettingType::Normal;
  bool autoSetting = true;
  int fixedPanelId = 0;
  int orderOpValue = 0;

  // Collects the effects again (to include ones added since) and applies the layer.
  void SetLayerSelf();
  // The layer for this controller; none (logged) when the table row or the parent canvas is missing.
  std::optional<LayerUtils> GetPanelLayer();
  // The layer of table row `id`; none when the table is not loaded or lacks the row.
  static std::optional<LayerUtils> GetPanelLayerFromConfig(int id);
  // Drops the process-wide table (tests).
  static void ResetTable();

 protected:
  void Start() override;

 private:
  void Apply();

  std::vector<engine::Ref<engine::ParticleSystem>> particles;
  std::vector<engine::Ref<engine::TrailRenderer>> trails;
  bool collected_ = false;
  static std::unique_ptr<ConfigTable> cachePanelList;
};

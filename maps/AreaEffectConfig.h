#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <vector>

// One effect of a function area: an animator driven by a start switch when the own player has been in
// the area for the start delay, and a stop switch when it has left it for the stop delay. The stop switch
// stays on until the animation is back in its "Default" state.
class AreaEffectConfig {
 public:
  static constexpr const char* kDefaultState = "Default";

  std::string m_Name;
  engine::Ref<engine::Animator> m_EffectAnimator;
  float m_StartDelayTime = 0;
  std::string m_StartParam = "Start";
  float m_StopDelayTime = 0;
  std::string m_StopParam = "Stop";

  void StartEffect();
  void StopEffect();
  // Clears the stop switch once the animation is back in "Default".
  void Update();
};

// The area effects of a function area's trigger object.
class AreaEffectConfigObj : public engine::Component {
 public:
  const char* TypeName() const override { return "AreaEffectConfigObj"; }

  // Null entries are allowed and skipped.
  const std::vector<std::shared_ptr<AreaEffectConfig>>& Configs() const { return configs_; }
  // Takes the configs and names each after this object and its index.
  void SetConfigs(std::vector<std::shared_ptr<AreaEffectConfig>> configs);

 protected:
  void Update() override;

 private:
  std::vector<std::shared_ptr<AreaEffectConfig>> configs_;
};

// Holds a highlight object for the scripts; it does nothing by itself.
class HighLightHelper : public engine::Component {
 public:
  const char* TypeName() const override { return "HighLightHelper"; }
  engine::Ref<engine::GameObject> highlight_obj;
};

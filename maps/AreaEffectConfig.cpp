/*
 * Switches an animator's bool parameters for area effects, with AreaEffectConfigObj passing its
 * frame update on to each config so that a finished stop is cleared.
 */
#include "maps/AreaEffectConfig.h"

#include "engine/core/GameObject.h"

void AreaEffectConfig::StartEffect() {
  engine::Animator* animator = m_EffectAnimator.Get();
  if (animator && !m_StartParam.empty()) animator->SetBool(m_StartParam, true);
}

void AreaEffectConfig::StopEffect() {
  engine::Animator* animator = m_EffectAnimator.Get();
  if (!animator) return;
  // Start goes off before stop goes on, so this call never leaves both set.
  if (!m_StartParam.empty()) animator->SetBool(m_StartParam, false);
  if (!m_StopParam.empty()) animator->SetBool(m_StopParam, true);
}

void AreaEffectConfig::Update() {
  engine::Animator* animator = m_EffectAnimator.Get();
  // An empty stop name is never set, so there is nothing to clear (and nothing to read).
  if (!animator || m_StopParam.empty() || !animator->GetBool(m_StopParam)) return;
  if (animator->CurrentStateName() == kDefaultState) animator->SetBool(m_StopParam, false);
}

void AreaEffectConfigObj::SetConfigs(std::vector<std::shared_ptr<AreaEffectConfig>> configs) {
  configs_ = std::move(configs);
  // An object named "Gate" yields "Gate_0", "Gate_1"; null entries still use up their index.
  for (size_t i = 0; i < configs_.size(); ++i)
    if (configs_[i]) configs_[i]->m_Name = Name() + "_" + std::to_string(i);
}

void AreaEffectConfigObj::Update() {
  for (const auto& config : configs_)
    if (config) config->Update();
}

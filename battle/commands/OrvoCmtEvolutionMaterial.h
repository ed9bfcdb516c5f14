#pragma once

#include "battle/OrvoCmtBase.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

class EvolutionMaterial;
namespace engine {
class SkinnedMeshRenderer;
}

enum class CmtTarget { SELF = 0, TARGET = 1 };

// Swaps a creature's meshes to their evolution materials for the window and ramps one float property of
// them from StartValue to EndValue between FirstTime and the last ThirdTime seconds.
class OrvoCmtEvolutionMaterial : public OrvoCmtBase {
 public:
  const char* TypeName() const override { return "OrvoCmtEvolutionMaterial"; }

  CmtTarget m_eTarget = CmtTarget::SELF;
  std::string ShaderProperty;
  float StartValue = 0;
  float EndValue = 0;
  float FirstTime = 0;
  float ThirdTime = 0;
  std::vector<engine::Ref<EvolutionMaterial>> m_kEvolutionMats;
  // The skinned mesh on the same object as each entry of m_kEvolutionMats (empty when there is none).
  std::vector<engine::Ref<engine::SkinnedMeshRenderer>> m_kMesh;
  float m_fCurTime = 0;

  // Collects the changed actor's EvolutionMaterial components (its object and active children, in order).
  void Init(OrvoCmtTimeLineCtrl& _kCtrl) override;
  void Play() override;
  // The property ends at EndValue and the meshes get their normal materials back.
  void Stop(bool force) override;

 protected:
  void Update() override;
};

/*
 * Gives an actor's meshes another material for a while and drives one float property of it. Init
 * collects two parallel lists, components and their meshes, which Play and Stop walk by the same
 * index. Play swaps the material and writes StartValue, Update writes the blended value to
 * whatever material each mesh has, and Stop undoes the swap.
 */
#include "battle/commands/OrvoCmtEvolutionMaterial.h"

#include "battle/commands/EvolutionMaterial.h"
#include "engine/world/Renderer.h"
#include "scene/OrvoActorCtrl.h"

void OrvoCmtEvolutionMaterial::Init(OrvoCmtTimeLineCtrl& _kCtrl) {
  OrvoCmtBase::Init(_kCtrl);
  m_kEvolutionMats.clear();
  m_kMesh.clear();
  m_fCurTime = 0;
  OrvoActorCtrl* actor = m_eTarget == CmtTarget::TARGET ? m_kTarget.Get() : m_kActor.Get();
  if (!actor) return;
  for (EvolutionMaterial* entry : actor->GetGameObject().GetComponentsInChildren<EvolutionMaterial>()) {
    // Both lists grow on each pass, even when the object has no skinned mesh, because the later
    // loops pair them by index.
    m_kEvolutionMats.emplace_back(entry);
    m_kMesh.emplace_back(entry->GetGameObject().GetComponent<engine::SkinnedMeshRenderer>());
  }
}

void OrvoCmtEvolutionMaterial::Play() {
  OrvoCmtBase::Play();
  for (size_t i = 0; i < m_kEvolutionMats.size(); ++i) {
    EvolutionMaterial* entry = m_kEvolutionMats[i].Get();
    engine::SkinnedMeshRenderer* mesh = m_kMesh[i].Get();
    if (!entry || !mesh || !entry->Evolution) continue;
    mesh->SetMaterial(entry->Evolution);
    entry->Evolution->SetFloat(ShaderProperty, StartValue);
  }
}

void OrvoCmtEvolutionMaterial::Update() {
  if (!m_bIsStart || m_bIsPause) return;
  // While there is no share, the property keeps the last value written, but the clock still
  // advances.
  if (std::optional<float> share = cmt::EnvelopeC(m_fCurTime, Duration(), FirstTime, ThirdTime)) {
    const float value = engine::math::Lerp(StartValue, EndValue, *share);
    for (const auto& ref : m_kMesh)
      if (engine::SkinnedMeshRenderer* mesh = ref.Get())
        if (engine::Material* material = mesh->material()) material->SetFloat(ShaderProperty, value);
  }
  m_fCurTime += DeltaTime();
}

void OrvoCmtEvolutionMaterial::Stop(bool force) {
  OrvoCmtBase::Stop(force);
  for (size_t i = 0; i < m_kEvolutionMats.size(); ++i) {
    EvolutionMaterial* entry = m_kEvolutionMats[i].Get();
    engine::SkinnedMeshRenderer* mesh = m_kMesh[i].Get();
    if (!entry || !mesh) continue;
    // EndValue has to be written before the swap below, after which material() would no longer
    // give the evolution material.
    if (engine::Material* material = mesh->material()) material->SetFloat(ShaderProperty, EndValue);
    if (entry->Normal) mesh->SetMaterial(entry->Normal);
  }
}

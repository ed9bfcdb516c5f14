/*
 * Builds, edits and drops the path of one camera setting and plays the setting's sound. The path
 * flag in m_Config leads: ResetCurve reads it and either makes the root and curve or destroys
 * them. LoadToCurve and LerpToNewCurve change a path that ResetCurve has already built, and both
 * pass CheckPoints before they touch it. The sound side is separate and keeps the playing source,
 * so that StopSound can find it again.
 */
#include "scene/HeadLookCameraConfigObj.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "frame/AppFacade.h"
#include "frame/ManagerName.h"
#include "scene/BezierCurve.h"
#include "scene/BezierPoint.h"
#include "services/AudioManager.h"

// The setting exists from construction on, so Awake, HasCurve and the scene reader use m_Config
// without a null check.
HeadLookCameraConfigObj::HeadLookCameraConfigObj() : m_Config(std::make_shared<HeadLookCameraConfig>()) {}

void HeadLookCameraConfigObj::Awake() { m_Config->m_Name = GetGameObject().Name(); }

void HeadLookCameraConfigObj::SetHasCurve(bool value) {
  m_Config->m_HasCurve = value;
  ResetCurve();
}

engine::GameObject* HeadLookCameraConfigObj::EnsureCurveRoot() {
  engine::GameObject* root = m_CurveRootObj.Get();
  // A remembered root counts only while it is still a direct child of this node; otherwise the
  // child is looked up by name before a new one is made.
  if (!root || root->Parent() != &GetGameObject()) root = GetGameObject().FindChild(kCurveRootName);
  if (!root) {
    root = GetEngine().CreateObject(kCurveRootName, &GetGameObject());
    root->GetTransform().SetLocalPosition(engine::Vector3(0.f));
    root->GetTransform().SetLocalRotation(engine::math::Identity());
    root->GetTransform().SetLocalScale(engine::Vector3(1.f));
  }
  root->SetAsFirstSibling();
  m_CurveRootObj = root;
  return root;
}

void HeadLookCameraConfigObj::ResetCurve() {
  if (!m_Config->m_HasCurve) {
    // The lookup by name also catches a root that is in the scene but was never remembered here.
    engine::GameObject* root = m_CurveRootObj ? m_CurveRootObj.Get() : GetGameObject().FindChild(kCurveRootName);
    if (root) GetEngine().DestroyImmediate(root);
    m_CurveRootObj.Reset();
    m_Curve.Reset();
    return;
  }
  engine::GameObject* root = EnsureCurveRoot();
  if (!m_Curve) {
    BezierCurve* curve = root->GetComponent<BezierCurve>();
    m_Curve = curve ? curve : root->AddComponent<BezierCurve>();
  }
  BezierCurve* curve = m_Curve.Get();
  // A path with points is left as it is, so a repeated call keeps edited points and the root's
  // rotation.
  if (curve->pointCount() > 0) return;
  // Each row is a position and its handle1: the last point lies 30 units back along the root's z
  // axis, with handle (0, -2, 0).
  static const engine::Vector3 kDefault[3][2] = {
      {{0, 0, 0}, {0, 3, 4}}, {{0, -3, -18}, {0, 0, 2}}, {{0, 0, -30}, {0, -2, 0}}};
  for (const auto& [at, handle] : kDefault) curve->AddPointAt(at, true)->setHandle1(handle);
  curve->drawColor = {1, 0, 0, 1};
  root->GetTransform().SetLocalRotation(engine::math::Euler({m_Config->m_PitchAngle, m_Config->m_YawAngle, 0.f}));
}

bool HeadLookCameraConfigObj::CheckPoints(const std::vector<engine::Vector3>& points) {
  if (!m_Config->m_HasCurve || !m_Curve) {
    engine::LogError("m_HasCurve[{}],m_Curve == {}", m_Config->m_HasCurve ? "True" : "False",
                     m_Curve ? m_Curve->Name() : std::string("null"));
    return false;
  }
  size_t per = static_cast<size_t>(CurveToConfigPetPtVNum > 0 ? CurveToConfigPetPtVNum : 2);
  return !points.empty() && points.size() % per == 0;
}

void HeadLookCameraConfigObj::LerpToNewCurve(const std::vector<engine::Vector3>& points, float t) {
  if (!CheckPoints(points)) return;
  BezierCurve* curve = m_Curve.Get();
  if (static_cast<size_t>(curve->pointCount()) * 2 != points.size()) return;
  for (int i = 0; i < curve->pointCount(); ++i) {
    BezierPoint* point = (*curve)[i];
    if (!point) continue;
    size_t at = static_cast<size_t>(i) * 2;
    // The step starts from the current value, so repeated calls with t = 0.5 halve the gap: from 0
    // toward 8 gives 4, 6, 7.
    point->setLocalPosition(engine::math::Lerp(point->localPosition(), points[at], t));
    point->setHandle1(engine::math::Lerp(point->handle1(), points[at + 1], t));
  }
}

void HeadLookCameraConfigObj::LoadToCurve(const std::vector<engine::Vector3>& points) {
  if (!CheckPoints(points)) return;
  BezierCurve* curve = m_Curve.Get();
  // Cleared only after the check, so a refused list leaves the old path in place.
  curve->ClearPoint();
  for (size_t i = 0; i + 1 < points.size(); i += 2) curve->AddPointAt(points[i], true)->setHandle1(points[i + 1]);
}

void HeadLookCameraConfigObj::PlaySound() {
  if (m_Config->m_AudioID < 0) return;
  if (engine::AudioSource* playing = m_SoundPlayObj.Get(); playing && playing->IsPlaying()) return;
  auto* audio = AppFacade::Instance().GetManager<AudioManager>(ManagerName::AudioMgr);
  if (!audio) return;
  m_SoundPlayObj = audio->Play(SoundType::SE, m_Config->m_AudioID, GetTransform().Position(), m_Config->m_MaxDis);
}

void HeadLookCameraConfigObj::StopSound() {
  engine::AudioSource* source = m_SoundPlayObj.Get();
  if (!source) return;
  // Without an audio manager the source is stopped directly, so the sound ends either way.
  if (auto* audio = AppFacade::Instance().GetManager<AudioManager>(ManagerName::AudioMgr)) audio->Stop(source);
  else source->Stop();
  m_SoundPlayObj.Reset();
}

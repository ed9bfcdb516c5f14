/*
 * Places HP bars and runs the battle count-down from per-frame callbacks. The screen-space bar
 * goes from world to screen through the main camera and back through the UI camera. The
 * world-space bar works in LateUpdate, undoing its parent's scale. The count-down derives whole
 * seconds from the game manager's frame count.
 */
#include "battle/HPBarFollow.h"

#include "engine/canvas/Text.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/world/Camera.h"
#include "frame/GameManager.h"
#include "frame/LuaHelper.h"
#include "frame/PanelManager.h"

#include <cmath>
#include <string>

void HPBarFollow::Delete() {
  engine::Ref<engine::GameObject> self(&GetGameObject());
  m_kTimeMgr.Wait(1.1f, [self] {
    if (engine::GameObject* o = self.Get()) o->GetEngine().Destroy(o);
  });
}

void HPBarFollow::Update() {
  // Runs before the early return, so a wait begun by Delete still ends when the fighter or the
  // main camera is gone.
  m_kTimeMgr.OnUpdate(static_cast<float>(GetEngine().Time().deltaTime));
  engine::Camera* main = engine::Camera::main();
  engine::GameObject* followed = FollowGameObject.Get();
  if (!followed || !main) return;
  engine::Vector3 screen = main->WorldToScreenPoint(followed->GetTransform().Position());
  engine::Camera* ui = PanelManager::UICamera();
  engine::Transform& t = GetTransform();
  t.SetPosition(ui ? ui->ScreenToWorldPoint(screen) : screen);
  engine::Vector3 local = t.LocalPosition();
  t.SetLocalPosition({local.x, local.y, 0});
}

void HpBarFollow3DGameObject::LateUpdate() {
  engine::Camera* main = engine::Camera::main();
  if (!main) return;
  engine::Transform& t = GetTransform();
  const engine::Transform& camera = main->GetTransform();
  t.SetRotation(camera.Rotation());
  float local = t.LocalScale().x;
  float parentScale = local != 0 ? t.LossyScale().x / local : (t.Parent() ? t.Parent()->LossyScale().x : 1.f);
  m_offset = static_cast<int>(parentScale * 100000);
  m_scaleOffset = static_cast<float>(m_offset) / 100000;
  // A parent scaled (nearly) to nothing: nothing would show, and placing or sizing the bar would divide by
  // 0; it keeps its place and scale.
  if (m_scaleOffset == 0) return;
  if (engine::Transform* parent = t.Parent()) t.SetPosition(parent->Position() + offset);
  float d = glm::length(camera.Position() - t.Position());
  // At distance 32 the power is 4 and the world size 0.012; under a parent scaled by 2 the local
  // scale becomes 0.006.
  m_distanceOffset = std::pow(d, 0.4f) * 0.003f;
  _m_distanceOffset = m_distanceOffset / m_scaleOffset;
  if (local != _m_distanceOffset) t.SetLocalScale(engine::Vector3(_m_distanceOffset));
}

void BattleCountDown::Update() {
  GameManager* gm = Lumbra::LuaHelper::GetGameManager();
  if (!gm) return;
  double gameTime = static_cast<double>(gm->CurScaledFrame) * GameManager::ExecuteFrameTime;
  // A hair below a whole second still counts as that second: the step sum is not exact in binary.
  int s = static_cast<int>(std::ceil(gameTime - 1e-9));
  // SetStartTime(3) stores 4; the first step past time 0 makes s 1 and the count 3. A frame that
  // crosses several seconds still takes off only one.
  if (m_currentTime < s) --m_countNumber;
  m_currentTime = s;
  if (m_countNumber < 0) return;
  if (auto* text = GetGameObject().GetComponent<engine::Text>()) text->SetText(std::to_string(m_countNumber));
}

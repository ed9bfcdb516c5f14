/*
 * Runs a reward effect as a chain: PlayEffect starts the routine Play for the hold stage, Play
 * begins the flight with Leg, the completion of one leg starts the next, and the last calls
 * Highlight, which ends the play. isPlayFinish and isHideByOthers tell a finished play from an
 * interrupted one; OnDisable reads the first and sets the second to stop the chain.
 */
#include "ui/EffectPlayer.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "frame/DelayTimeRemove.h"

void EffectPlayer::Init() {
  if (inited) return;
  inited = true;
  originPos = GetTransform().Position();
  engine::Vector3 p1 = intervalTrans ? intervalTrans->GetTransform().Position() : originPos;
  engine::Vector3 p2 = toTrans ? toTrans->GetTransform().Position() : originPos;
  points.clear();
  // Samples the curve without its start: k = 10 (t = 0.5) gives a quarter of the origin, half of
  // p1 and a quarter of p2, and k = 20 is exactly p2.
  for (int k = 1; k <= kLegs; ++k) {
    float t = static_cast<float>(k) / kLegs;
    points.push_back((1 - t) * (1 - t) * originPos + 2 * (1 - t) * t * p1 + t * t * p2);
  }
  SetAllEffectOff();
}

void EffectPlayer::SetEffect(engine::GameObject* effect, bool on) {
  if (effect && effect->ActiveSelf() != on) effect->SetActive(on);
}

void EffectPlayer::SetAllEffectOff() {
  if (engine::GameObject* hold = holdEffect.Get(); hold && hold->ActiveSelf()) {
    hold->SetActive(false);
    if (auto* animator = GetGameObject().GetComponent<engine::Animator>()) animator->SetEnabled(false);
  }
  SetEffect(moveEffect.Get(), false);
  SetEffect(highlightEffect.Get(), false);
}

void EffectPlayer::BackToOrigin() {
  // A zero origin counts as not recorded, and the object stays where it is.
  if (originPos != engine::Vector3(0.f)) GetTransform().SetPosition(originPos);
}

void EffectPlayer::PlayEffect(float, float, float, float playTime, float delayTime, float highTime) {
  Init();
  highlightTime = highTime;
  isHideByOthers = false;
  SetAllEffectOff();
  // Comes before StartRoutine, since an object's routines end when it is switched off.
  GetGameObject().SetActive(true);
  StartRoutine(Play(playTime, delayTime));
}

engine::Routine EffectPlayer::Play(float playTime, float delayTime) {
  isPlayFinish = false;
  auto* animator = GetGameObject().GetComponent<engine::Animator>();
  if (animator) animator->SetEnabled(true);
  engine::GameObject* icon = GetGameObject().FindChild("Image_Icon");
  SetEffect(holdEffect.Get(), true);
  SetEffect(icon, true);
  co_await engine::WaitSeconds(delayTime);
  if (isHideByOthers) co_return;
  SetEffect(holdEffect.Get(), false);
  if (animator) animator->SetEnabled(false);
  SetEffect(icon, false);
  SetEffect(moveEffect.Get(), true);
  // The legs share the time equally: a `playTime` of 2 s gives 0.1 s to each of the 20.
  Leg(0, playTime / kLegs);
}

void EffectPlayer::Leg(size_t k, float seconds) {
  engine::Transform& t = GetTransform();
  engine::Ref<EffectPlayer> self = this;
  leg_ = engine::Vector3Tween::To(
      GetGameObject(), [&t] { return t.Position(); }, [&t](const engine::Vector3& p) { t.SetPosition(p); }, points[k],
      seconds,
      [self, k, seconds] {
        EffectPlayer* player = self.Get();
        if (!player) return;
        if (player->isHideByOthers) {
          player->BackToOrigin();
          return;
        }
        if (k + 1 < player->points.size()) player->Leg(k + 1, seconds);
        else player->Highlight();
      });
}

void EffectPlayer::Highlight() {
  SetEffect(moveEffect.Get(), false);
  engine::GameObject* highlight = highlightEffect.Get();
  SetEffect(highlight, true);
  engine::Ref<EffectPlayer> self = this;
  auto done = [self] {
    EffectPlayer* player = self.Get();
    if (!player) return;
    player->SetEffect(player->highlightEffect.Get(), false);
    // Set before switching off, so OnDisable takes this for a regular end and does not treat it as
    // an interruption.
    player->isPlayFinish = true;
    player->GetGameObject().SetActive(false);
    player->GetTransform().SetPosition(player->originPos);
  };
  if (!highlight) {
    done();
    return;
  }
  auto* delay = highlight->GetComponent<DelayTimeRemove>();
  if (!delay) delay = highlight->AddComponent<DelayTimeRemove>();
  delay->SetDelayCallBack(highlightTime, done);
}

void EffectPlayer::OnDisable() {
  if (isPlayFinish || !inited) return;
  isHideByOthers = true;
  if (engine::Vector3Tween* leg = leg_.Get()) leg->Kill();
  SetAllEffectOff();
  // Still active by itself means a parent was switched off; going inactive here keeps the object
  // hidden when the parent returns.
  if (GetGameObject().ActiveSelf()) GetGameObject().SetActive(false);
  BackToOrigin();
}

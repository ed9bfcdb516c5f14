/*
 * Runs a ticker on a timer: a tick picks the next string, and AddText makes a line for it and
 * starts two slides, the new line in and the shown one out. The new line becomes the current one
 * only when its slide ends. That works for ticks because a slide takes 1 s and the period is 3 s,
 * so the line has arrived before the next tick sends it away.
 */
#include "ui/UIAutoScrollText.h"

#include "engine/anim/ValueTween.h"
#include "engine/canvas/Text.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {

// A linear world-space move of `object` to `to`.
void SlideTo(engine::GameObject& object, const engine::Vector3& to, std::function<void()> onComplete) {
  engine::Transform& t = object.GetTransform();
  engine::Vector3Tween::To(
      object, [&t] { return t.Position(); }, [&t](const engine::Vector3& p) { t.SetPosition(p); }, to,
      UIAutoScrollText::kSlideSeconds, std::move(onComplete));
}

}  // namespace

void UIAutoScrollText::Start() {
  // The first line after one period, then one per period for as long as the ticker lives.
  _timerMgr.Wait(kPeriod, -1.f, kPeriod, [this] { OnTick(); });
}

// Unscaled time keeps the ticker running while the game's time scale is 0.
void UIAutoScrollText::Update() { _timerMgr.OnUpdate(static_cast<float>(GetEngine().Time().unscaledDeltaTime)); }

void UIAutoScrollText::OnTick() {
  // Also guards the modulo below, which would divide by zero on an empty list.
  if (tempText.empty()) return;
  // The index and the list are public and can change between ticks, so an index out of range
  // starts again at the first line. With three lines the index runs 0, 1, 2, 0.
  if (currentIndex < 0 || currentIndex >= static_cast<int>(tempText.size())) currentIndex = 0;
  AddText(tempText[static_cast<size_t>(currentIndex)]);
  currentIndex = (currentIndex + 1) % static_cast<int>(tempText.size());
}

void UIAutoScrollText::AddText(const std::string& contentText) {
  engine::GameObjectTemplate* prefab = chatText.Get();
  engine::GameObject* parent = content.Get();
  engine::GameObject* born = bornPoint.Get();
  engine::GameObject* gone = gonePoint.Get();
  if (!prefab || !parent || !born || !gone) {
    engine::LogError("UIAutoScrollText on \"{}\": a line template, content and both points are needed",
                     GetGameObject().Name());
    return;
  }
  engine::GameObject* line = prefab->Instantiate(GetEngine(), parent);
  if (!line) return;
  // The display point must be read before the line is moved to its starting point, as the
  // template's own placement is the only record of it.
  engine::Vector3 display = line->GetTransform().Position();
  line->GetTransform().SetPosition(born->GetTransform().Position());
  line->SetAsLastSibling();
  line->GetTransform().SetLocalScale(engine::Vector3(1.f));
  if (auto* text = line->GetComponentInChildren<engine::Text>(true)) text->SetText(contentText);
  if (engine::GameObject* leaving = currentText.Get()) {
    // The line may be destroyed by other means during the slide, so the handle is checked before
    // it is destroyed here.
    engine::Ref<engine::GameObject> handle = leaving;
    SlideTo(*leaving, gone->GetTransform().Position(), [handle] {
      if (engine::GameObject* o = handle.Get()) o->GetEngine().Destroy(o);
    });
  }
  engine::Ref<engine::GameObject> arriving = line;
  // The ticker may be gone when the slide ends, so the callback reaches it through a Ref.
  engine::Ref<UIAutoScrollText> self = this;
  SlideTo(*line, display, [self, arriving] {
    if (UIAutoScrollText* ticker = self.Get()) ticker->currentText = arriving;
  });
}

#pragma once

#include "engine/assets/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "frame/TimerMgr.h"

#include <string>
#include <vector>

// A text ticker: every 3 s (unscaled) the next line of `tempText` slides in from `bornPoint` to the display
// point while the line on display slides out to `gonePoint` and is destroyed. A line is made from the
// `chatText` template under `content`; where the template places it is the display point.
class UIAutoScrollText : public engine::Component {
 public:
  const char* TypeName() const override { return "UIAutoScrollText"; }
  static constexpr float kPeriod = 3.f;
  static constexpr float kSlideSeconds = 1.f;

  engine::Ref<engine::GameObjectTemplate> chatText;
  engine::Ref<engine::GameObject> content;
  engine::Ref<engine::GameObject> bornPoint;
  engine::Ref<engine::GameObject> gonePoint;
  int currentIndex = 0;
  std::vector<std::string> tempText;

  // Slides one line in; nothing (logged) without the template, the content or the points.
  void AddText(const std::string& contentText);
  void DoSomething() { AddText("New tewtewetwetwet"); }
  engine::GameObject* CurrentText() const { return currentText.Get(); }

 protected:
  void Start() override;
  void Update() override;

 private:
  void OnTick();

  engine::Ref<engine::GameObject> currentText;
  TimerMgr _timerMgr;
};

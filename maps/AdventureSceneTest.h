#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <memory>
#include <string>
#include <vector>

class ConfigTable;

// The developer scene of the adventure stage: it starts the game frame in a bare scene, enters a stage
// through the scripts once the frame is up, and turns the keypad's 1 to 5 and three debug buttons into
// script calls. With no GUI pass here, the buttons are screen rectangles that a click or a touch going down
// presses (logged by name).
class AdventureSceneTest : public engine::Component {
 public:
  struct DebugButton {
    const char* name;
    engine::Rect rect;  // GUI coordinates: from the top-left corner, y downwards
  };
  static const DebugButton kButtons[3];

  AdventureSceneTest();
  ~AdventureSceneTest() override;
  const char* TypeName() const override { return "AdventureSceneTest"; }

  int AreaID = 0;
  int CloneID = 111;
  int ActorID = 101;
  int ActorIDMin = 101;
  int ActorIDMax = 10000;
  int ActorIndex = 0;
  int PeltoIndex = 0;
  std::vector<std::string> Origin_ConfigList;
  float YOffset = 0;
  bool NeedMask = true;
  bool BossShow = false;
  bool ModelMove = true;
  bool m_InitOk = false;

 protected:
  void Awake() override;
  void Update() override;

 private:
  // The unit id of row ActorIndex of "normal/Unit" (loaded once), ActorIndex stepped past ids out of range.
  int CurrentActorId();
  void Show();
  void PollButtons();
  // Presses the named button ("PlayBossShow", "Pre" or "Next"); false for another name.
  bool Press(const std::string& name);

  std::unique_ptr<ConfigTable> m_Units;
  bool m_UnitsLoaded = false;
};

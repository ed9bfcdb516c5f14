/*
 * Polls keys and screen buttons and forwards them to one script module. Update waits until
 * GameManager::initialize is set, enters the stage once and then polls every frame. A button goes
 * through Press, which may move ActorIndex, and then Show, which has CurrentActorId turn that
 * index into a unit id for the script call. CurrentActorId may also correct ActorIndex, so the
 * next press starts from the corrected row.
 */
#include "maps/AdventureSceneTest.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/script/LuaRef.h"
#include "frame/AppFacade.h"
#include "frame/GameManager.h"
#include "frame/ManagerName.h"
#include "frame/ResourceManager.h"
#include "frame/Util.h"
#include "services/ConfigTable.h"
#include "services/JsonManager.h"

#include <algorithm>

namespace {

constexpr const char* kModule = "GL_AdventureLevelCtrl";

}  // namespace

const AdventureSceneTest::DebugButton AdventureSceneTest::kButtons[3] = {
    {"PlayBossShow", {100, 60, 200, 80}}, {"Pre", {100, 160, 200, 80}}, {"Next", {300, 160, 200, 80}}};

// Defined here, where ConfigTable is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
AdventureSceneTest::AdventureSceneTest() = default;
AdventureSceneTest::~AdventureSceneTest() = default;

void AdventureSceneTest::Awake() {
  if (GameManager::initialize) return;  // a frame that already runs is not started again
  if (auto* game = AppFacade::Instance().AddManager<GameManager>(ManagerName::Game)) game->Init();
}

void AdventureSceneTest::Update() {
  if (!GameManager::initialize) return;
  if (!m_InitOk) {
    // Set before the call, so the stage is entered only once, whatever the script does.
    m_InitOk = true;
    Lumbra::Util::CallMethodNoResults(kModule, "AdventureEnter", engine::LuaRef(), AreaID, CloneID);
  }
  if (engine::Input* input = engine::Input::Current()) {
    // Relies on the keypad key codes being consecutive: Keypad0 + 2 is the key for scene 2.
    for (int scene = 1; scene <= 3; ++scene)
      if (input->GetKeyDown(engine::Key::Keypad0 + scene))
        Lumbra::Util::CallMethodNoResults(kModule, "ChangeScene", engine::LuaRef(), scene);
    if (input->GetKeyDown(engine::Key::Keypad4)) Lumbra::Util::CallMethodNoResults(kModule, "Test");
    if (input->GetKeyDown(engine::Key::Keypad5)) Lumbra::Util::CallMethodNoResults(kModule, "Test2");
  }
  PollButtons();
}

// A click, or a touch going down, inside a button's rectangle presses it.
void AdventureSceneTest::PollButtons() {
  engine::Input* input = engine::Input::Current();
  if (!input) return;
  std::vector<engine::Vector2> downs;
  if (input->GetMouseButtonDown(0)) downs.push_back(input->MousePosition());
  for (const engine::Touch& t : input->Touches())
    if (t.phase == engine::TouchPhase::Began) downs.push_back(t.position);
  // Input counts y from the bottom and the buttons from the top. On a screen 720 high, a click at
  // y = 620 becomes 100, inside "PlayBossShow" (60 to 140).
  float height = static_cast<float>(GetEngine().App().screenHeight);
  for (engine::Vector2 at : downs)
    for (const DebugButton& b : kButtons)
      if (b.rect.Contains({at.x, height - at.y})) Press(b.name);
}

bool AdventureSceneTest::Press(const std::string& name) {
  // Only the lower end is bounded here; CurrentActorId clamps the upper end, as it knows the row
  // count.
  if (name == "Pre") ActorIndex = std::max(0, ActorIndex - 1);
  else if (name == "Next") ++ActorIndex;
  else if (name != "PlayBossShow") return false;
  engine::Log("AdventureSceneTest: {} pressed", name);
  Show();
  return true;
}

int AdventureSceneTest::CurrentActorId() {
  if (!m_UnitsLoaded) {
    // Set before loading, so a failed load is not tried again and ActorID is used as it stands.
    m_UnitsLoaded = true;
    m_Units = JsonManager::Parse2Table(ResourceManager::LoadMultiVersionConfigBytes("normal/Unit"));
  }
  int count = m_Units ? m_Units->Count() : 0;
  if (count == 0) return ActorID;
  // The minimum is inclusive and the maximum exclusive. The index first climbs past ids that are
  // too small, then steps back from those too large, which suits rows in ascending order. With ids
  // 99, 100, 101 and a minimum of 101, index 0 ends at 2. If no id fits, the loops stop at an end
  // of the table.
  ActorIndex = std::clamp(ActorIndex, 0, count - 1);
  while (m_Units->GetId(ActorIndex) < ActorIDMin && ActorIndex + 1 < count) ++ActorIndex;
  while (m_Units->GetId(ActorIndex) >= ActorIDMax && ActorIndex > 0) --ActorIndex;
  ActorID = m_Units->GetId(ActorIndex);
  return ActorID;
}

void AdventureSceneTest::Show() {
  int actor = CurrentActorId();
  if (BossShow) Lumbra::Util::CallMethodNoResults(kModule, "DebugShowBossShow", actor, YOffset, NeedMask);
  else Lumbra::Util::CallMethodNoResults(kModule, "DebugLoadNode", actor, ModelMove);
}

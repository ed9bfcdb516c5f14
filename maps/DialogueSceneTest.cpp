/*
 * Runs a small test loop around one dialogue: it initialises the game manager, waits until that
 * reports ready, plays once, and replays on each button press. A mouse click or new touch is
 * turned into a position and matched against fixed rectangles. A hit adjusts the index of the
 * current mode, which is then resolved to a table id and handed to the script together with the
 * display settings.
 */
#include "maps/DialogueSceneTest.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/script/VectorValues.h"
#include "frame/AppFacade.h"
#include "frame/GameManager.h"
#include "frame/ManagerName.h"
#include "frame/Util.h"
#include "services/ConfigSource.h"
#include "services/ConfigTable.h"

namespace {

struct Button {
  const char* name;
  engine::Rect rect;  // from the screen's top-left corner
};
constexpr float kW = 200, kH = 80;
const Button kButtons[] = {{"Reload", {100, 60, kW, kH}}, {"Pre", {100, 160, kW, kH}}, {"Next", {300, 160, kW, kH}}};

}  // namespace

DialogueSceneTest::DialogueSceneTest() = default;
DialogueSceneTest::~DialogueSceneTest() = default;

void DialogueSceneTest::Awake() {
  if (GameManager* gm = AppFacade::Instance().AddManager<GameManager>(ManagerName::Game)) gm->Init();
}

void DialogueSceneTest::Update() {
  // The flag makes the automatic first play happen once, in the first frame that finds the game
  // manager initialised.
  if (!m_InitOk && GameManager::initialize) {
    m_InitOk = true;
    Play();
  }
  engine::Input* input = engine::Input::Current();
  if (!input) return;
  engine::Vector2 at;
  bool clicked = false;
  if (input->GetMouseButtonDown(0)) {
    at = input->MousePosition();
    clicked = true;
  }
  // Touches are looked at only when no mouse press was found, and the first one that has just
  // begun wins, so a frame gives one click at most.
  for (int i = 0; !clicked && i < input->TouchCount(); ++i)
    if (input->GetTouch(i).phase == engine::TouchPhase::Began) {
      at = input->GetTouch(i).position;
      clicked = true;
    }
  if (!clicked) return;
  // Pointer y counts from the bottom while the rectangles count from the top. With a screen height
  // of 1080, a click at y 1000 becomes 80, inside Reload's 60 to 140. Right and bottom edges are
  // exclusive, so x 300 belongs to Next, not Pre.
  float fromTop = static_cast<float>(GetEngine().App().screenHeight) - at.y;
  for (const Button& b : kButtons)
    if (at.x >= b.rect.x && at.x < b.rect.x + b.rect.width && fromTop >= b.rect.y && fromTop < b.rect.y + b.rect.height)
      Press(b.name);
}

void DialogueSceneTest::Press(const std::string& button) {
  // A reference, so the step changes the index of the active mode and leaves the other one as it
  // was.
  int& index = PeltoMode ? PeltoIndex : ActorIndex;
  if (button == "Pre" && index > 0) --index;
  if (button == "Next") ++index;
  Play();
}

int DialogueSceneTest::PickId(const char* table, int& index, bool partner) {
  if (!Origin_ConfigList)
    Origin_ConfigList = JsonManager::Parse2Table(ConfigSource::LoadMultiVersionConfigBytes(table));
  if (!Origin_ConfigList) return 0;
  int count = Origin_ConfigList->Count();
  if (index < 0 || index >= count) {
    if (partner) engine::LogError("LoadPeltoCofig Error:_index {0} out of range({1})!", index, count);
    return 0;
  }
  // The index moves along with the id because it is a reference. With ids 99, 100, 101 and a
  // minimum of 101, index 0 ends at 2. If the table's edge is reached first, the edge row's id is
  // returned even though it is outside the limits.
  int id = Origin_ConfigList->GetId(index);
  while (id < ActorIDMin && index + 1 < count) id = Origin_ConfigList->GetId(++index);
  while (id >= ActorIDMax && index > 0) id = Origin_ConfigList->GetId(--index);
  return id;
}

void DialogueSceneTest::Play() {
  if (PeltoMode) {
    PeltoID = PickId("normal/Pelto", PeltoIndex, true);
    ActorID = 0;
  } else {
    ActorID = PickId("normal/Unit", ActorIndex, false);
  }
  Lumbra::Util::CallMethodNoResults("GL_DialogueCtrl", "CustomPlayStage", DialogueID, ActorID, ActorPos.x, ActorPos.y,
                                    ActorScale, PeltoID, RawImageSize, RawImageAnchoredPosition, RenderTextureSizeRatio,
                                    ModelPosToCamera, ModelRotate, antiAliasing);
}

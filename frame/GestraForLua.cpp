#include "frame/GestraForLua.h"

#include "engine/core/ProcessState.h"
#include "engine/gestures/Gestra.h"
#include "engine/gestures/QXTapRecognizer.h"
#include "engine/world/Camera.h"
#include "engine/core/Log.h"
#include "engine/world/Physics.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

engine::Ref<engine::Camera> mCam;
std::map<std::string, std::unique_ptr<QXTapRecognizer>> mTouches;
// Recognisers removed while they may be firing their own event; freed at the next add or remove.
std::vector<std::unique_ptr<QXTapRecognizer>> mRemoved;

void OnWorldTap(QXTapRecognizer& tap, const GestraForLua::TapHandler& fun) {
  if (tap.isOnOGUI) return;
  engine::Camera* camera = mCam.Get();
  if (!camera) return;
  engine::Vector2 at = tap.touchLocation();
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(camera->ScreenPointToRay({at.x, at.y, 0.f}), hit)) return;
  if (!fun) return;
  try {
    fun(&hit.collider->GetGameObject());
  } catch (const std::exception& e) {
    // A script error is reported; the tap recogniser goes on to the next tap.
    engine::LogError(std::string_view(e.what()));
  }
}

}  // namespace

void GestraForLua::SetMainCamera(engine::GameObject* cam) {
  mCam = cam ? cam->GetComponent<engine::Camera>() : nullptr;
}

void GestraForLua::AddClick(const std::string& name, TapHandler fun) {
  mRemoved.clear();
  if (mTouches.count(name)) throw std::invalid_argument("GestraForLua.AddClick: the name is taken: " + name);
  auto recognizer = std::make_unique<QXTapRecognizer>(0.5f, 1.f);
  recognizer->gestureRecognizedEvent.Add([fun = std::move(fun)](QXTapRecognizer& tap) { OnWorldTap(tap, fun); });
  Gestra::addGestureRecognizer(recognizer.get());
  mTouches.emplace(name, std::move(recognizer));
}

void GestraForLua::RemoveClick(const std::string& name) {
  auto it = mTouches.find(name);
  Gestra::removeGestureRecognizer(it == mTouches.end() ? nullptr : it->second.get());
  if (it == mTouches.end()) return;
  // The script may be removing the click from inside its own tap function: keep the recogniser alive
  // until that call has returned.
  mRemoved.push_back(std::move(it->second));
  mTouches.erase(it);
}

void GestraForLua::Clear() {
  for (auto& [name, recognizer] : mTouches)
    if (Gestra::existing()) Gestra::removeGestureRecognizer(recognizer.get());
  mTouches.clear();
  mCam.Reset();
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] { GestraForLua::Clear(); });
}  // namespace

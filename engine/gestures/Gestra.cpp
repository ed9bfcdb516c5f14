/*
 * Turns the device's touches into cached touch records and passes them to the registered
 * recognizers once per step. FrameStep copies the input into _touchCache, collects pointers to the
 * changed records in _liveTouches and lets the recognizers work on that one list in order, so an
 * earlier one can take touches away from later ones. The manager is found or made on first use by
 * instance(), while existing() serves the paths that must not create it. Recognizers are held as
 * plain pointers and must be removed before they are destroyed.
 */
#include "engine/gestures/Gestra.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

#include <algorithm>

namespace {
engine::Ref<Gestra> g_instance;
constexpr const char* kPhaseNames[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
const UIHitTest* g_uiHitTest = nullptr;
}  // namespace

Gestra* Gestra::existing() { return g_instance.Get(); }

Gestra* Gestra::instance() {
  if (g_instance) return g_instance.Get();
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) return nullptr;
  if (Gestra* found = engine->FindObjectOfType<Gestra>()) {
    g_instance = found;
  } else {
    engine::GameObject* holder = engine->CreateObject("Gestra");
    engine->DontDestroyOnLoad(holder);
    g_instance = holder->AddComponent<Gestra>();
  }
  // The scale is worked out when the manager is first obtained; a later change of screen size
  // needs another call of setupRuntimeScale.
  g_instance->setupRuntimeScale();
  return g_instance.Get();
}

void Gestra::Awake() {
  if (!g_instance) g_instance = this;
  // One slot per finger id. Recognizers keep pointers into this vector between frames, so it must
  // not be resized, and maxTouchesToProcess, which bounds the index in FrameStep, must not grow
  // after this point.
  _touchCache.assign(static_cast<size_t>(maxTouchesToProcess), QXTouch{});
  for (int i = 0; i < maxTouchesToProcess; ++i) _touchCache[static_cast<size_t>(i)].fingerId = i;
  _gestureRecognizers.reserve(5);
  _liveTouches.reserve(2);
}

void Gestra::OnDestroy() {
  // A second manager being destroyed must not clear the reference to the one in use.
  if (g_instance == this) g_instance.Reset();
}

void Gestra::OnApplicationQuit() {
  // Forgets the manager before destroying its object, so existing() no longer hands it out during
  // the teardown.
  if (g_instance == this) g_instance.Reset();
  GetEngine().Destroy(&GetGameObject());
}

// Measures the screen against the design resolution: 1280 x 900 over 320 x 180 gives a scale of
// (4, 5) and a distance factor of 4.5, the mean of both axes.
void Gestra::setupRuntimeScale() {
  if (!autoScaleRectsAndDistances) {
    runtimeScaleModifier = {1.f, 1.f};
    runtimeDistanceModifier = 1.f;
    return;
  }
  const engine::Application& app = GetEngine().App();
  runtimeScaleModifier = {static_cast<float>(app.screenWidth) / _designTimeResolution.x,
                          static_cast<float>(app.screenHeight) / _designTimeResolution.y};
  runtimeDistanceModifier = (runtimeScaleModifier.x + runtimeScaleModifier.y) / 2.f;
}

float Gestra::ScreenPixelsPerCm() {
  engine::Engine* engine = engine::Engine::Current();
  float dpi = engine ? engine->App().dpi : 0.f;
  // Covers both a missing engine and an unknown density: 160 / 2.54 is about 63 pixels per
  // centimetre.
  if (dpi == 0.f) dpi = 160.f;
  return dpi / kCentimetersPerInch;
}

void Gestra::SetUIHitTest(const UIHitTest* test) { g_uiHitTest = test; }
const UIHitTest* Gestra::GetUIHitTest() { return g_uiHitTest; }

void Gestra::addGestureRecognizer(QXAbstractGestureRecognizer* recognizer) {
  Gestra* manager = instance();
  if (!manager || !recognizer) return;
  auto& list = manager->_gestureRecognizers;
  list.push_back(recognizer);
  // A recognizer with zIndex 0 belongs at the end, where it already is, so no sort is needed. The
  // ascending sort plus the reversal puts the highest first and turns equal ones around: adding
  // c(2) to b(2), a(0) gives c, b, a.
  if (recognizer->zIndex > 0) {
    std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->CompareTo(*b); });
    std::reverse(list.begin(), list.end());
  }
}

void Gestra::removeGestureRecognizer(QXAbstractGestureRecognizer* recognizer) {
  // Uses existing() so that removing a recognizer late in a shutdown does not create a new
  // manager.
  Gestra* manager = existing();
  if (!manager) return;
  auto& list = manager->_gestureRecognizers;
  auto it = std::find(list.begin(), list.end(), recognizer);
  if (it == list.end()) {
    engine::LogError("Trying to remove gesture recognizer that has not been added: {}",
                     recognizer ? recognizer->ToString() : std::string("null"));
    return;
  }
  // Lets go of the tracked touches first, so a recognizer added again later starts from Possible.
  recognizer->reset();
  list.erase(it);
}

void Gestra::removeAllGestureRecognizers() {
  if (Gestra* manager = existing()) manager->_gestureRecognizers.clear();
}

// Drives the touches by hand when shouldAutoUpdateTouches is off; with it on, this is a pass on
// top of the one in Update.
void Gestra::updateTouches() {
  if (Gestra* manager = existing()) manager->FrameStep();
}

void Gestra::Update() {
  if (shouldAutoUpdateTouches) FrameStep();
}

void Gestra::FrameStep() {
  engine::Input* input = engine::Input::Current();
  int count = input ? input->TouchCount() : 0;
  if (count > 0) {
    _shouldCheckForLostTouches = true;
    for (int i = 0; i < std::min(count, maxTouchesToProcess); ++i) {
      const engine::Touch& t = input->GetTouch(i);
      // The finger id is the cache index, so an id outside the cache is skipped even when its
      // position in the input list is within the limit.
      if (t.fingerId < 0 || t.fingerId >= maxTouchesToProcess) continue;
      QXTouch& cached = _touchCache[static_cast<size_t>(t.fingerId)];
      cached.position = t.position;
      cached.deltaPosition = t.deltaPosition;
      cached.deltaTime = t.deltaTime;
      cached.tapCount = t.tapCount;
      // Recognizers get a cancelled touch as an ended one, which also marks the slot as finished
      // for the lost-touch check below.
      cached.phase = t.phase == engine::TouchPhase::Canceled ? engine::TouchPhase::Ended : t.phase;
      // Written only at the start, so the record still knows where the finger went down while its
      // position moves on.
      if (t.phase == engine::TouchPhase::Began) cached.startPosition = t.position;
      _liveTouches.push_back(&cached);
    }
  } else if (_shouldCheckForLostTouches) {
    // Runs once, in the first step without touches after some were seen: a record that never
    // reached Ended is ended here, so that recognizers tracking it get their touchesEnded.
    for (QXTouch& cached : _touchCache) {
      if (cached.phase == engine::TouchPhase::Ended) continue;
      engine::LogWarning("found touch Orvo forgot to end with phase: {}", kPhaseNames[static_cast<int>(cached.phase)]);
      cached.phase = engine::TouchPhase::Ended;
      _liveTouches.push_back(&cached);
    }
    _shouldCheckForLostTouches = false;
  }
  if (_liveTouches.empty()) return;
  // Empties the list on every way out of the pass, including an exception from a handler;
  // otherwise the next frame would deliver these touches again.
  struct ClearAfter {
    std::vector<QXTouch*>& touches;
    ~ClearAfter() { touches.clear(); }
  } clear{_liveTouches};
  // A recognizer's handler may add or remove recognizers (a tap that disables a map takes the map's out):
  // every one registered when the pass began and still registered gets the touches, none is skipped, and
  // one added meanwhile waits for the next frame.
  const std::vector<QXAbstractGestureRecognizer*> visiting = _gestureRecognizers;
  for (QXAbstractGestureRecognizer* recognizer : visiting)
    if (std::find(_gestureRecognizers.begin(), _gestureRecognizers.end(), recognizer) != _gestureRecognizers.end())
      recognizer->recognizeTouches(_liveTouches);
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] { g_uiHitTest = nullptr; });
}  // namespace

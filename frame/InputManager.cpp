/*
 * Builds one tap and one pan recogniser from the static thresholds and passes their events to
 * receivers through subscriptions, whose tokens are kept for removal. Receivers can be added only
 * once Awake has built the recognisers. The thresholds are read only when recognisers are built,
 * so a changed value takes effect through ResetInputManager.
 */
#include "frame/InputManager.h"

#include "engine/core/ProcessState.h"
#include "engine/gestures/Gestra.h"

float InputManager::TapMaxDuration = 0.5f;
float InputManager::TapMaxDeltaMovement = 5.f;
float InputManager::PanMinDistance = 0.5f;

void InputManager::Awake() {
  MakeRecognizers();
  SetEnableTap(true);
  SetEnablePan(true);
}

void InputManager::MakeRecognizers() {
  // The flags are saved because disabling clears them. Disabling comes first so that the gesture
  // manager lets go of the old recognisers before they are destroyed below.
  bool tap = m_enableTap, pan = m_enablePan;
  SetEnableTap(false);
  SetEnablePan(false);
  m_TapRecognizer = std::make_unique<QXTapRecognizer>(TapMaxDuration, TapMaxDeltaMovement);
  m_PanRecognizer = std::make_unique<QXPanRecognizer>(PanMinDistance);
  // Both flags are false by now, so restoring true counts as a change and registers the new
  // recogniser.
  SetEnableTap(tap);
  SetEnablePan(pan);
}

void InputManager::ResetInputManager() {
  MakeRecognizers();
  // The old tokens belonged to the destroyed recognisers' events, so each is replaced.
  for (auto& [receiver, tokens] : m_allReceivers) tokens = Subscribe(receiver);
}

void InputManager::OnDestroy() {
  SetEnableTap(false);
  SetEnablePan(false);
}

void InputManager::SetEnableTap(bool enable) {
  if (enable == m_enableTap) return;
  m_enableTap = enable;
  // The flag is kept even before a recogniser exists; MakeRecognizers then applies it.
  if (!m_TapRecognizer) return;
  if (enable) Gestra::addGestureRecognizer(m_TapRecognizer.get());
  else Gestra::removeGestureRecognizer(m_TapRecognizer.get());
}

void InputManager::SetEnablePan(bool enable) {
  if (enable == m_enablePan) return;
  m_enablePan = enable;
  if (!m_PanRecognizer) return;
  if (enable) Gestra::addGestureRecognizer(m_PanRecognizer.get());
  else Gestra::removeGestureRecognizer(m_PanRecognizer.get());
}

InputManager::Tokens InputManager::Subscribe(IInputReceiver* receiver) {
  // The handlers capture the raw receiver pointer, so a receiver must be removed before it is
  // destroyed.
  Tokens tokens;
  tokens.tap =
      m_TapRecognizer->gestureRecognizedEvent.Add([receiver](QXTapRecognizer& r) { receiver->OnGestureTap(r); });
  tokens.pan =
      m_PanRecognizer->gestureRecognizedEvent.Add([receiver](QXPanRecognizer& r) { receiver->OnGesturePan(r); });
  tokens.panComplete =
      m_PanRecognizer->gestureCompleteEvent.Add([receiver](QXPanRecognizer& r) { receiver->OnGesturePanComplete(r); });
  return tokens;
}

void InputManager::AddReceiver(IInputReceiver* receiver) {
  if (!receiver || !m_TapRecognizer || m_allReceivers.count(receiver)) return;
  m_allReceivers.emplace(receiver, Subscribe(receiver));
}

void InputManager::RemoveReceiver(IInputReceiver* receiver) {
  auto it = m_allReceivers.find(receiver);
  if (it == m_allReceivers.end() || !m_TapRecognizer) return;
  m_TapRecognizer->gestureRecognizedEvent.Remove(it->second.tap);
  m_PanRecognizer->gestureRecognizedEvent.Remove(it->second.pan);
  m_PanRecognizer->gestureCompleteEvent.Remove(it->second.panComplete);
  m_allReceivers.erase(it);
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] {
  InputManager::TapMaxDuration = 0.5f;
  InputManager::TapMaxDeltaMovement = 5.f;
  InputManager::PanMinDistance = 0.5f;
});
}  // namespace

#pragma once

#include "engine/gestures/QXPanRecognizer.h"
#include "engine/gestures/QXTapRecognizer.h"
#include "frame/Base.h"

#include <map>
#include <memory>

// The manager "UserInput": owns the frame's global tap and pan recognisers and forwards them to
// registered receivers.
class InputManager : public Manager {
 public:
  class IInputReceiver {
   public:
    virtual ~IInputReceiver() = default;
    virtual void OnGestureTap(QXTapRecognizer& tap) = 0;
    virtual void OnGesturePan(QXPanRecognizer& pan) = 0;
    virtual void OnGesturePanComplete(QXPanRecognizer& pan) = 0;
  };

  static float TapMaxDuration;       // seconds
  static float TapMaxDeltaMovement;  // cm
  static float PanMinDistance;       // cm

  bool EnableTap() const { return m_enableTap; }
  // A new value adds the recogniser to the gesture manager (true) or removes it (false).
  void SetEnableTap(bool enable);
  bool EnablePan() const { return m_enablePan; }
  void SetEnablePan(bool enable);
  // Removes both recognisers, builds new ones (registered while enabled) and subscribes every receiver
  // to them again.
  void ResetInputManager();
  // Subscribes a new receiver's three handlers; a known one is ignored.
  void AddReceiver(IInputReceiver* receiver);
  void RemoveReceiver(IInputReceiver* receiver);
  QXTapRecognizer* TapRecognizer() const { return m_TapRecognizer.get(); }
  QXPanRecognizer* PanRecognizer() const { return m_PanRecognizer.get(); }

 protected:
  void Awake() override;
  // The recognisers die with the manager, so they leave the gesture manager first.
  void OnDestroy() override;

 private:
  struct Tokens {
    int tap, pan, panComplete;
  };
  void MakeRecognizers();
  Tokens Subscribe(IInputReceiver* receiver);
  std::unique_ptr<QXTapRecognizer> m_TapRecognizer;
  std::unique_ptr<QXPanRecognizer> m_PanRecognizer;
  bool m_enableTap = false;
  bool m_enablePan = false;
  std::map<IInputReceiver*, Tokens> m_allReceivers;
};

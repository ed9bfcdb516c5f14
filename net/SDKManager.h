#pragma once

// The channel-SDK facade: its state and process-wide flags.
class SDKManager {
 public:
  static SDKManager& Instance();

  // Clears the SDK login state and marks the SDK initialised.
  void Initialize();
  bool Initialized() const { return m_bInitialized; }

  // Set by the SDK bridge on the main thread when the SDK reports a finished logout or an account switch.
  static bool isLogoutSucc;
  static bool isSwitchAcc;

 private:
  bool m_bInitialized = false;
};

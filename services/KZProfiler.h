#pragma once

#include "engine/core/Component.h"

#include <functional>

// The frame rate averaged over a window and the memory figures, for scripts. Enabled, it switches the
// engine's profiler on.
class KZProfiler : public engine::Component {
 public:
  static constexpr float RATIO = 1048576.f;

  float RefreshInterval = 1.f;
  // Called whenever a new frame rate was computed.
  std::function<void()> RefreshAction;

  float FPS() const { return m_fCurFPS; }
  // Megabytes: the process's resident memory, the heap in use, and the script heap reserved and in use
  // (zero while no script heap is installed).
  float TotalAllocMemory() const;
  float TotalUsedMemory() const;
  float MonoAllocMemory() const;
  float MonoUsedMemory() const;
  void DoAction();

  // The script heap's reserved and used bytes; the host installs the script host's.
  using ScriptHeap = std::function<void(double& reserved, double& used)>;
  static void SetScriptHeap(ScriptHeap heap);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  int m_nFrameCount = 0;
  float m_fDeltaTime = 0;
  float m_fCurFPS = 0;
};

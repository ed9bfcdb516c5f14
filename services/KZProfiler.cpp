/*
 * Measures the frame rate from unscaled frame times, so changes of game speed do not affect it,
 * and converts memory figures from bytes to megabytes. Update either adds a frame to the window or
 * publishes a rate and calls RefreshAction through DoAction. The script heap source is shared by
 * all instances.
 */
#include "services/KZProfiler.h"

#include "engine/core/Engine.h"
#include "engine/core/ProcessState.h"
#include "engine/device/Device.h"

namespace {

KZProfiler::ScriptHeap& Heap() {
  static KZProfiler::ScriptHeap heap;
  return heap;
}

double HeapFigure(bool used) {
  double reserved = 0, inUse = 0;
  // Both figures come from one call; without a source they stay zero.
  if (Heap()) Heap()(reserved, inUse);
  return used ? inUse : reserved;
}

}  // namespace

void KZProfiler::SetScriptHeap(ScriptHeap heap) { Heap() = std::move(heap); }

float KZProfiler::TotalAllocMemory() const {
  return static_cast<float>(engine::Device::Memory().totalReserved) / RATIO;
}

float KZProfiler::TotalUsedMemory() const {
  return static_cast<float>(engine::Device::Memory().totalAllocated) / RATIO;
}

float KZProfiler::MonoAllocMemory() const { return static_cast<float>(HeapFigure(false)) / RATIO; }

float KZProfiler::MonoUsedMemory() const { return static_cast<float>(HeapFigure(true)) / RATIO; }

void KZProfiler::DoAction() {
  // Calling an empty std::function would throw.
  if (RefreshAction) RefreshAction();
}

void KZProfiler::OnEnable() { engine::Device::SetProfilerEnabled(true); }

void KZProfiler::OnDisable() { engine::Device::SetProfilerEnabled(false); }

void KZProfiler::Update() {
  float d = static_cast<float>(GetEngine().Time().unscaledDeltaTime);
  // A frame longer than the interval is a sample of its own: 2 seconds against an interval of 1
  // gives 0.5. The open window is left as it is.
  if (RefreshInterval < d) {
    m_fCurFPS = 1.f / d;
  } else {
    ++m_nFrameCount;
    m_fDeltaTime += d;
    if (m_fDeltaTime < RefreshInterval) return;
    m_fCurFPS = static_cast<float>(m_nFrameCount) / m_fDeltaTime;
    m_nFrameCount = 0;
    m_fDeltaTime -= RefreshInterval;
  }
  DoAction();
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] { Heap() = nullptr; });
}  // namespace

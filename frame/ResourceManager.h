#pragma once

#include "engine/core/Component.h"

#include <functional>

// The script-facing resource layer. The start-up command registers one instance that nothing reads; every
// caller uses the singleton on the holder "_ResourceManager".
class ResourceManager : public engine::Component {
 public:
  // The singleton, made on first use on its holder (kept across scene loads).
  static ResourceManager* GetInst();

  bool ResourceLoadOk() const { return m_bResourceLoadOk; }
  // Loads the base resources and calls `onLoaded` when they are in (at once when they already are).
  void LoadResource(std::function<void()> onLoaded);
  void Reset();

 private:
  bool m_bResourceLoadOk = false;
};

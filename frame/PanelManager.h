#pragma once

#include "engine/core/Component.h"

// Opens and closes panels. The start-up command registers one instance that nothing reads; every caller
// uses the singleton on the holder "_PanelManager".
class PanelManager : public engine::Component {
 public:
  static PanelManager* GetInst();
  // Destroys every open panel.
  void Clear();
};

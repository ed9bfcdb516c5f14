#pragma once

#include "frame/Provided.h"

namespace engine {
class Camera;
}

// The UI root (ui/'s UIManager) as the frame's panels and utilities reach it.
class UIRootAccess : public Provided<UIRootAccess> {
 public:
  virtual ~UIRootAccess() = default;

  // The name and tag of the UI root's panel root, the parent of every panel.
  static constexpr const char* PanelRoot = "GUIRoot";

  // UIManager.GetInst(): makes sure the UI root (and its "GUIRoot" panel root) exists.
  virtual void EnsureUIRoot() {}
  // UIManager.UICamera: the UI root's camera, or null.
  virtual engine::Camera* UICamera() { return nullptr; }
};

#pragma once

#include "frame/Base.h"

#include <mutex>
#include <string>
#include <vector>

// The diagnostic view of scenes that hold a "GlobalGenerator" object: it keeps the last update text it was
// sent (from the main or the worker thread) and draws it on every GUI pass, under five developer hint lines.
class AppView : public View {
 public:
  static std::vector<std::string> MessageList();

  void OnMessage(IMessage& message) override;
  void UpdateMessage(const std::string& text);
  void UpdateExtract(const std::string& text);
  void UpdateDownload(const std::string& text);
  void UpdateProgress(const std::string& text);
  std::string Text() const;

 protected:
  void Awake() override;
  // The hint lines at the left edge (heights 0 to 80), the text at (10, 120), 960 x 50.
  void OnGUI() override;

 private:
  mutable std::mutex mutex_;
  std::string message;
};

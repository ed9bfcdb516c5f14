#pragma once

#include "frame/Base.h"

#include <mutex>
#include <string>
#include <vector>

// The diagnostic view of scenes that hold a "GlobalGenerator" object: it keeps the last update text it was
// sent (from the main or the worker thread). The client has no GUI pass, so nothing draws it.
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

 private:
  mutable std::mutex mutex_;
  std::string message;
};

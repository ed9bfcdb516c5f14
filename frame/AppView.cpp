/*
 * Shows the latest update text: Awake subscribes to the update messages, OnMessage stores a
 * message's body as text, and OnGUI draws it below the hints. The text is written in UpdateMessage
 * and read in Text, both under the mutex, because messages can arrive on another thread than the
 * one drawing.
 */
#include "frame/AppView.h"

#include "engine/core/GUI.h"
#include "frame/Message.h"
#include "frame/NotiConst.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<const char*, 5> kHints = {
    "AppView: the frame's update messages", "UpdateMessage: a message of the update",
    "UpdateExtract: a file being unpacked", "UpdateDownload: a file downloaded",
    "UpdateProgress: the download speed",
};

}  // namespace

std::vector<std::string> AppView::MessageList() {
  return {NotiConst::UPDATE_MESSAGE, NotiConst::UPDATE_EXTRACT, NotiConst::UPDATE_DOWNLOAD, NotiConst::UPDATE_PROGRESS};
}

void AppView::Awake() {
  RemoveMessage(this, MessageList());
  RegisterMessage(this, MessageList());
}

void AppView::OnMessage(IMessage& m) {
  auto names = MessageList();
  // Ignores other names, should the view be registered for more than this list.
  if (std::find(names.begin(), names.end(), m.Name()) == names.end()) return;
  UpdateMessage(Message::BodyText(m.Body()));
}

void AppView::UpdateMessage(const std::string& text) {
  std::lock_guard lock(mutex_);
  message = text;
}
void AppView::UpdateExtract(const std::string& text) { UpdateMessage(text); }
void AppView::UpdateDownload(const std::string& text) { UpdateMessage(text); }
void AppView::UpdateProgress(const std::string& text) { UpdateMessage(text); }

// Returns a copy, so the lock is not held while the label is drawn.
std::string AppView::Text() const {
  std::lock_guard lock(mutex_);
  return message;
}

void AppView::OnGUI() {
  for (size_t i = 0; i < kHints.size(); ++i) engine::GUI::Label({0, 20.f * static_cast<float>(i), 960, 20}, kHints[i]);
  engine::GUI::Label({10, 120, 960, 50}, Text());
}

#include "frame/AppView.h"

#include "frame/Message.h"
#include "frame/NotiConst.h"

#include <algorithm>

std::vector<std::string> AppView::MessageList() {
  return {NotiConst::UPDATE_MESSAGE, NotiConst::UPDATE_EXTRACT, NotiConst::UPDATE_DOWNLOAD, NotiConst::UPDATE_PROGRESS};
}

void AppView::Awake() {
  RemoveMessage(this, MessageList());
  RegisterMessage(this, MessageList());
}

void AppView::OnMessage(IMessage& m) {
  auto names = MessageList();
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

std::string AppView::Text() const {
  std::lock_guard lock(mutex_);
  return message;
}

#pragma once

#include "scene/BubbleInfo.h"
#include "scene/SceneDollBase.h"

#include <map>
#include <string>

// The scene doll base with a speech bubble per doll (addressed by the node name without "_doll") that the
// scripts fill with a chat word, hidden again after a given time.
class SceneCharCtrl : public SceneDollBase {
 public:
  const char* TypeName() const override { return "SceneCharCtrl"; }

  engine::Vector3 BubbleUIOffset{0, 2, 0};

  DollControl* _GetDoll(const std::string& dollId) const;
  // The doll's bubble, made on first use; null without such a doll.
  BubbleInfo* GetBubbleInfo(const std::string& dollId);
  // Shows `word` over the doll; a positive hide time (re)starts its hide countdown, 0 or less keeps it up.
  void ShowPlayerQuickChat(const std::string& dollId, const std::string& word, float hideTime);
  void RemoveBubbleInfo(const std::string& dollId);
  void _ClearTimer(const std::string& dollId);
  // ReleaseAll, then every bubble and hide timer goes.
  virtual void Clear();

 private:
  std::map<std::string, engine::Ref<BubbleInfo>> _bubbleDic;
  std::map<std::string, TimerMgr::TimerPtr> _bubbleTimers;
};

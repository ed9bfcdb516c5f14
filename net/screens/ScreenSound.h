#pragma once

#include "frame/AppFacade.h"
#include "frame/ManagerName.h"
#include "services/AudioManager.h"

// Plays a sound of the login screens through the frame's audio manager; nothing before it exists.
inline void PlayScreenSound(SoundType type, int id) {
  if (auto* audio = AppFacade::Instance().GetManager<AudioManager>(ManagerName::AudioMgr)) audio->Play(type, id);
}

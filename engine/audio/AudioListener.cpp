/*
 * Registers an enabled listener with the current AudioSystem and removes it on disable or
 * destruction, with registered_ guarding against a repeated removal.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

AudioListener::~AudioListener() {
  if (registered_ && AudioSystem::Current()) AudioSystem::Current()->RemoveListener(this);
}

void AudioListener::OnEnable() {
  if (AudioSystem* system = AudioSystem::Current()) system->AddListener(this);
}

void AudioListener::OnDisable() {
  if (registered_ && AudioSystem::Current()) AudioSystem::Current()->RemoveListener(this);
}

}  // namespace engine

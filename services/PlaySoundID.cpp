/*
 * Hooks a click or toggle listener onto the control of the same game object when the component
 * starts. The sound id is read at each play, so a later change of soundID takes effect.
 */
#include "services/PlaySoundID.h"

#include "engine/canvas/Selectable.h"
#include "engine/core/GameObject.h"
#include "frame/AppFacade.h"
#include "frame/ManagerName.h"
#include "services/AudioManager.h"

void PlaySoundID::Start() {
  // The listeners may outlast this component, so they test the Ref before using it.
  engine::Ref<PlaySoundID> self(this);
  engine::GameObject* object = &GetGameObject();
  if (auto* button = object->GetComponent<engine::Button>()) {
    button->onClick.AddListener([self, object] {
      if (self) self->PlayButtonSound(object);
    });
  } else if (auto* toggle = object->GetComponent<engine::Toggle>()) {
    toggle->onValueChanged.AddListener([self, object](bool) {
      if (self) self->PlayButtonSound(object);
    });
  }
}

void PlaySoundID::PlayButtonSound(engine::GameObject*) {
  if (auto* audio = AppFacade::Instance().GetManager<AudioManager>(ManagerName::AudioMgr))
    audio->Play(SoundType::SE, soundID);
}

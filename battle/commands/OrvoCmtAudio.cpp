/*
 * Starts one sound per play and keeps a handle to its source, which pause, resume and stop act on.
 * Init fetches the audio manager and so has to precede Play. Voices go through the owner and other
 * sounds through the manager, but both end in the same handle.
 */
#include "battle/commands/OrvoCmtAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "frame/AppFacade.h"
#include "frame/ManagerName.h"
#include "scene/OrvoActorCtrl.h"
#include "services/AudioManager.h"

void OrvoCmtAudio::Init(OrvoCmtTimeLineCtrl& _kCtrl) {
  OrvoCmtBase::Init(_kCtrl);
  _audioMgr = AppFacade::Instance().GetManager<AudioManager>(ManagerName::AudioMgr);
}

void OrvoCmtAudio::Play() {
  // Returning before the base Play leaves the command not started when there is no clip.
  if (!Audio) return;
  OrvoCmtBase::Play();
  engine::Vector3 position(0.f);
  OrvoActorCtrl* at = PosType == AudioPosType::TARGET ? m_kTarget.Get()
                      : PosType == AudioPosType::SELF ? m_kActor.Get()
                                                      : nullptr;
  // Without the chosen actor the sound is placed at the world origin.
  if (at) position = at->GetTransform().Position();
  engine::AudioSource* source = nullptr;
  if (Voice != VoiceType::None) {
    // The owner speaks even when PosType is TARGET; only the position is the target's.
    if (OrvoActorCtrl* owner = m_kActor.Get())
      source = RandomVoice != VoiceType::None ? owner->RandomPlayVoice(Voice, RandomVoice, position, IsLoop, nullptr)
                                              : owner->PlayVoice(Voice, position, IsLoop, nullptr);
  } else if (AudioManager* audio = _audioMgr.Get()) {
    source = audio->Play(SoundType::Skill, Audio, position, IsLoop, nullptr);
  }
  _audioSrc = source;
  // The scale is read once: at time scale 2 the pitch becomes 2 and keeps that value if the scale
  // changes later.
  if (source && TimeScaleState == AudioTimeScaleState::TRUE)
    source->SetPitch(static_cast<float>(GetEngine().Time().timeScale));
}

void OrvoCmtAudio::OnPause(bool _bIsPause) {
  if (_bIsPause == m_bIsPause) return;
  m_bIsPause = _bIsPause;
  engine::AudioSource* source = _audioSrc.Get();
  if (!source) return;
  if (_bIsPause) source->Pause();
  else source->UnPause();
}

void OrvoCmtAudio::Stop(bool force) {
  OrvoCmtBase::Stop(force);
  engine::AudioSource* source = _audioSrc.Get();
  AudioManager* audio = _audioMgr.Get();
  if (source && audio && (IsLoop || force)) audio->Stop(source);
  // A sound left to play out is let go here, so later pauses no longer reach it.
  _audioSrc = nullptr;
}

#pragma once

#include "battle/OrvoCmtBase.h"
#include "engine/core/Object.h"
#include "services/AudioCtrl.h"

#include <memory>

class AudioManager;
namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

enum class AudioPosType { SELF = 0, TARGET = 1 };
enum class AudioTimeScaleState { TRUE = 0, FALSE = 1 };

// Plays a skill sound, or a voice of the owner, at the owner or the target. A looping sound stops at the
// command's end; one that does not loop plays out unless the timeline is stopped with force.
class OrvoCmtAudio : public OrvoCmtBase {
 public:
  const char* TypeName() const override { return "OrvoCmtAudio"; }

  AudioPosType PosType = AudioPosType::SELF;
  // Nothing plays without it, whatever Voice says.
  std::shared_ptr<engine::AudioClip> Audio;
  VoiceType Voice = VoiceType::None;
  VoiceType RandomVoice = VoiceType::None;
  bool IsLoop = false;
  // TRUE: the sound's pitch follows the time scale at its start.
  AudioTimeScaleState TimeScaleState = AudioTimeScaleState::FALSE;
  engine::Ref<engine::AudioSource> _audioSrc;
  engine::Ref<AudioManager> _audioMgr;

  void Init(OrvoCmtTimeLineCtrl& _kCtrl) override;
  void Play() override;
  void Stop(bool force) override;
  void OnPause(bool _bIsPause) override;
};

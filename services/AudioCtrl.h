#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "services/AudioConfig.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class AudioManager;

// A character's voice lines; the value indexes AudioCtrl::VoiceSubfix.
enum class VoiceType {
  None = 0,
  Idle1 = 1,
  Idle2 = 2,
  Die = 3,
  EvoFront = 4,
  EvoAfter = 5,
  Skill1 = 6,
  Skill2 = 7,
  Skill3 = 8,
  Skill4 = 9,
  Skill5 = 10,
  Skill6 = 11,
  Skill7 = 12,
  Skill8 = 13,
  Skill9 = 14,
  Skill10 = 15,
};

// The enumerator's name ("Die"); "" outside the enumeration.
const char* VoiceTypeName(VoiceType voice);

// On a character model: its voice clips ("vo_" + the model's base name + a voice suffix), indexed by voice
// and played as skill sounds through "AudioMgr".
class AudioCtrl : public engine::Component {
 public:
  static constexpr const char* AudioPrefix = "vo_";
  static constexpr std::array<const char*, 16> VoiceSubfix = {
      "",          "_idle_01",  "_idle_02",  "_die",      "_evo_front", "_evo_after", "_skill_01", "_skill_02",
      "_skill_03", "_skill_04", "_skill_05", "_skill_06", "_skill_07",  "_skill_08",  "_skill_09", "_skill_10"};

  const char* TypeName() const override { return "AudioCtrl"; }

  // Set on the model template; empty slots are allowed.
  std::vector<std::shared_ptr<engine::AudioClip>> Clips;

  // Indexes the clips by voice (names compared in lower case). A clip that matches no voice is left out;
  // a second clip for a voice already filled is left out with a warning.
  void InitAudio();
  // The clip of `voice`; null for None, and null with the warning "找不到声音内容：" + the voice's name
  // when there is none (unless `hideLog`).
  std::shared_ptr<engine::AudioClip> GetClip(VoiceType voice, bool hideLog) const;
  // Plays the voice as a skill sound; null when there is no clip or no manager.
  engine::AudioSource* Play(VoiceType voice, const engine::Vector3& pos, bool isLoop,
                            const AudioConfig::VolumeCtrl* ctrl, bool hideLog);
  engine::AudioSource* Play(VoiceType voice);

 private:
  std::map<int, std::shared_ptr<engine::AudioClip>> _nameDict;
  engine::Ref<AudioManager> _audioMgr;
};

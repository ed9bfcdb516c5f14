/*
 * Registers the audio classes and enums with a Lua state by pairing script names with C++ member
 * pointers and small lambdas. A script takes the manager from Lumbra.LuaHelper.GetAudioManager(),
 * calls Play on it with a SoundType and an id, and steers the result through the AudioSource
 * members. AudioCtrl plays by VoiceType instead of by id. Nothing is stored here; each binding
 * forwards straight to the C++ object.
 */
#include "services/bind/AudioBind.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/script/Bind.h"
#include "frame/AppFacade.h"
#include "frame/LuaHelper.h"
#include "frame/ManagerName.h"
#include "services/AudioCtrl.h"
#include "services/AudioManager.h"
#include "services/PlaySoundID.h"
#include "services/SoundID.h"

#include <functional>

using engine::script::Class;
using engine::script::Enum;

void BindAudio(lua_State* L) {
  Enum<SoundType>(L, "SoundType", {{"BGM", SoundType::BGM}, {"SE", SoundType::SE}, {"Skill", SoundType::Skill}});
  // The script names are plain strings beside the enumerators, so renaming one in C++ leaves
  // scripts working, while a voice added to VoiceType has no script name until it gets an entry
  // here.
  Enum<VoiceType>(L, "VoiceType",
                  {{"None", VoiceType::None},
                   {"Idle1", VoiceType::Idle1},
                   {"Idle2", VoiceType::Idle2},
                   {"Die", VoiceType::Die},
                   {"EvoFront", VoiceType::EvoFront},
                   {"EvoAfter", VoiceType::EvoAfter},
                   {"Skill1", VoiceType::Skill1},
                   {"Skill2", VoiceType::Skill2},
                   {"Skill3", VoiceType::Skill3},
                   {"Skill4", VoiceType::Skill4},
                   {"Skill5", VoiceType::Skill5},
                   {"Skill6", VoiceType::Skill6},
                   {"Skill7", VoiceType::Skill7},
                   {"Skill8", VoiceType::Skill8},
                   {"Skill9", VoiceType::Skill9},
                   {"Skill10", VoiceType::Skill10}});

  // isPlaying is given a getter only, so playback changes through Play, Stop, Pause and UnPause.
  Class<engine::AudioSource>(L, "AudioSource")
      .Method("Play", &engine::AudioSource::Play)
      .Method("Stop", &engine::AudioSource::Stop)
      .Method("Pause", &engine::AudioSource::Pause)
      .Method("UnPause", &engine::AudioSource::UnPause)
      .Property("isPlaying", &engine::AudioSource::IsPlaying)
      .Property("volume", &engine::AudioSource::Volume, &engine::AudioSource::SetVolume)
      .Property("loop", &engine::AudioSource::Loop, &engine::AudioSource::SetLoop)
      .Property("pitch", &engine::AudioSource::Pitch, &engine::AudioSource::SetPitch)
      .Property("time", &engine::AudioSource::Time, &engine::AudioSource::SetTime);

  // The lambda fixes Play at two script arguments, type and id. BgmVolume and SEVolume have no
  // setter here, so scripts change them through SetBgmVolume and SetSEVolume, whereas SkillVolume
  // can be assigned directly.
  Class<AudioManager>(L, "AudioManager")
      .Method("Init", &AudioManager::Init)
      .Method("Clear", &AudioManager::Clear)
      .Method(
          "Play", +[](AudioManager& m, SoundType type, int id) { return m.Play(type, id); })
      .Method("Stop", &AudioManager::Stop)
      .Method("StopBGM", &AudioManager::StopBGM)
      .Method("FadeBGMTo", &AudioManager::FadeBGMTo)
      .Method("SetBgmVolume", &AudioManager::SetBgmVolume)
      .Method("SetSEVolume", &AudioManager::SetSEVolume)
      .Property("BgmVolume", &AudioManager::GetBgmVolume)
      .Property("SEVolume", &AudioManager::GetSEVolume)
      .Property("SkillVolume", &AudioManager::GetSkillVolume, &AudioManager::SetSkillVolume)
      .StaticVariable("CameraModuleMode", &AudioManager::CameraModuleMode);

  // The facade's "AudioMgr"; the frame's script facade cannot name the class itself.
  Class<Lumbra::LuaHelper>(L, "LuaHelper", "Lumbra")
      .Static(
          "GetAudioManager", +[]() { return AppFacade::Instance().GetManager<AudioManager>(ManagerName::AudioMgr); });

  // As with the manager, the lambda fixes the script signature of Play, here at the voice alone.
  Class<AudioCtrl>(L, "AudioCtrl")
      .Method("InitAudio", &AudioCtrl::InitAudio)
      .Method(
          "Play", +[](AudioCtrl& c, VoiceType voice) { return c.Play(voice); });
  Class<SoundID>(L, "SoundID").Field("soundID", &SoundID::soundID);
  Class<PlaySoundID>(L, "PlaySoundID")
      .Field("soundID", &PlaySoundID::soundID)
      .Method("PlayButtonSound", &PlaySoundID::PlayButtonSound);
}

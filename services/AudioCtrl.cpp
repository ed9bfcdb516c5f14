/*
 * Sorts a character model's clips by voice and hands the chosen one to the AudioManager. InitAudio
 * has to run first: it looks up the manager and fills the dictionary that GetClip searches and
 * both Play overloads rely on. The match is made purely on clip names, so a clip's place in the
 * list does not matter, except that the first one present decides the model's base name.
 */
#include "services/AudioCtrl.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "frame/AppFacade.h"
#include "frame/ManagerName.h"
#include "services/AudioManager.h"

namespace {

// Indexed by the VoiceType value, so the order must follow the enumeration and VoiceSubfix.
constexpr std::array<const char*, 16> kVoiceNames = {"None",   "Idle1",  "Idle2",  "Die",    "EvoFront", "EvoAfter",
                                                     "Skill1", "Skill2", "Skill3", "Skill4", "Skill5",   "Skill6",
                                                     "Skill7", "Skill8", "Skill9", "Skill10"};

// The lambda takes unsigned char because std::tolower is undefined for negative char values.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// "vo_pet12_die" → "pet12": the prefix and every voice suffix taken out.
std::string BaseName(std::string name) {
  std::string_view prefix = AudioCtrl::AudioPrefix;
  if (name.starts_with(prefix)) name.erase(0, prefix.size());
  for (size_t k = 1; k < AudioCtrl::VoiceSubfix.size(); ++k) {
    std::string_view suffix = AudioCtrl::VoiceSubfix[k];
    for (size_t at = name.find(suffix); at != std::string::npos; at = name.find(suffix, at))
      name.erase(at, suffix.size());
  }
  return name;
}

}  // namespace

const char* VoiceTypeName(VoiceType voice) {
  auto index = static_cast<size_t>(voice);
  return index < kVoiceNames.size() ? kVoiceNames[index] : "";
}

void AudioCtrl::InitAudio() {
  _audioMgr = AppFacade::Instance().GetManager<AudioManager>(ManagerName::AudioMgr);
  _nameDict.clear();
  std::string base;
  bool first = true;
  for (const auto& clip : Clips) {
    if (!clip) continue;
    std::string name = Lower(clip->Name());
    // With "vo_pet12_die" first, the base is "pet12", and a later "vo_pet3_idle_01" matches no
    // voice.
    if (first) base = BaseName(name);
    first = false;
    for (size_t k = 1; k < VoiceSubfix.size(); ++k) {
      if (name != AudioPrefix + base + VoiceSubfix[k]) continue;
      // emplace keeps the entry already there, so the earlier clip in the list wins.
      if (!_nameDict.emplace(static_cast<int>(k), clip).second)
        engine::LogWarning("[AudioCtrl.InitAudio] {} repeats the voice {} of {}", clip->Name(), kVoiceNames[k], Name());
      break;
    }
  }
}

std::shared_ptr<engine::AudioClip> AudioCtrl::GetClip(VoiceType voice, bool hideLog) const {
  if (voice == VoiceType::None) return nullptr;
  auto it = _nameDict.find(static_cast<int>(voice));
  if (it != _nameDict.end()) return it->second;
  if (!hideLog) engine::LogWarning("找不到声音内容：{}", VoiceTypeName(voice));
  return nullptr;
}

engine::AudioSource* AudioCtrl::Play(VoiceType voice, const engine::Vector3& pos, bool isLoop,
                                     const AudioConfig::VolumeCtrl* ctrl, bool hideLog) {
  // Looked up before the manager is tested, so a missing voice is logged even when no manager
  // exists.
  std::shared_ptr<engine::AudioClip> clip = GetClip(voice, hideLog);
  AudioManager* manager = _audioMgr.Get();
  if (!clip || !manager) return nullptr;
  return manager->Play(SoundType::Skill, std::move(clip), pos, isLoop, ctrl);
}

// Short form: at the origin, once, without lowering the music, and with the warning for a missing
// voice.
engine::AudioSource* AudioCtrl::Play(VoiceType voice) {
  return Play(voice, engine::Vector3(0.f), false, nullptr, false);
}

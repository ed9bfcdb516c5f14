#pragma once

#include <string>
#include <vector>

// The three kinds of sound the audio manager plays.
enum class SoundType { BGM = 0, SE = 1, Skill = 2 };

// One row of "ui/AudioConfig": the candidate clips of a sound id and how it treats the music.
class AudioConfig {
 public:
  // One candidate clip.
  class ClipUnit {
   public:
    std::string ClipPath;  // the effect's asset name, or the music's bundle and asset name
    float Volume = 1;      // 1 = full
    int PlayTimes = 1;     // 0 or less: loop until stopped
  };

  // How far and how long a sound lowers the music while it plays.
  class VolumeCtrl {
   public:
    float VolumeRate = 0.5f;  // the music's factor; 1 or more leaves it alone
    float CtrlTime = 0;       // seconds after the sound starts until the music comes back
  };

  int Priority = 0;
  std::vector<ClipUnit> m_Clips;
  float FadeinTime = 0;   // seconds
  float FadeoutTime = 0;  // seconds
  VolumeCtrl BgmCtrl;
};

#pragma once

struct lua_State;

// Binds the audio classes for scripts: AudioManager (its script members), AudioSource (the handle Play
// returns), AudioCtrl, SoundID and PlaySoundID, and the enums SoundType and VoiceType.
void BindAudio(lua_State* L);

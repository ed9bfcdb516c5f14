#pragma once

struct lua_State;

// Binds the audio classes for scripts: AudioManager (its script members), AudioSource (the handle Play
// returns), AudioCtrl, SoundID and PlaySoundID, the enums SoundType and VoiceType, and
// Lumbra.LuaHelper.GetAudioManager().
void BindAudio(lua_State* L);

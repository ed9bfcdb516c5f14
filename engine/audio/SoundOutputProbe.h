#pragma once

namespace engine {

// Whether the system offers a sound output to open: a PulseAudio (or PipeWire) server's socket is there,
// or ALSA's default playback device opens. ALSA's own error lines are silenced on this thread while it
// asks and print again afterwards, so a device that exists and then fails to open still shows them. OpenAL
// is not asked: its log level is fixed the first time it starts. False when neither answers.
bool SoundOutputExists();

}  // namespace engine

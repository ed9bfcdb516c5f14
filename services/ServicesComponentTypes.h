#pragma once

// Registers the scene-file makers of the shared services' components: "Clock" (the debug clock; no
// properties), "SoundID" and "PlaySoundID" ("soundID").
void RegisterServicesComponentTypes();

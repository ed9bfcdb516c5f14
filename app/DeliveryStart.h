#pragma once

#include "app/Host.h"

namespace engine {
class Engine;
}

// The packed start: the app's own scenes ("Scenes_Launcher", "Scenes_Login") from the package's built-in
// resources, then the launcher scene, whose logo start runs the launch chain up to the login panel.
// False (logged) when the launcher scene is not in the package.
bool StartLaunch(engine::Engine& engine, const HostOptions& options);

// The content tree's client.json as the client configuration.
void ReadLooseClientConfig(const HostOptions& options);

// The development start on a content tree served loose: no launch chain (no file server is asked), the
// tree's client.json, and the frame's root object at once; the privacy consent counts as given.
void StartDevelopment(engine::Engine& engine, const HostOptions& options);

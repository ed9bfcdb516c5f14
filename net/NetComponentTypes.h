#pragma once

// Registers the scene-file makers of the login screens' components (the login, queue and notice panels,
// the server-list entries and page toggles, the login scene's control).
void RegisterNetComponentTypes();

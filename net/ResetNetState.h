#pragma once

// Puts the net folder's process-wide state back to its start: the channel-SDK state and its receiver, the
// bridge's activity, the player and guild mirrors, the server clock and the loaded login record. The host
// calls it when a run ends, so a second run in the same process starts clean.
void ResetNetState();

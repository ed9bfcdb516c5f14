#pragma once

#include "engine/core/Routine.h"
#include "frame/Provided.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the frame's script downloads ask of the folders above it: the launch chain's mirror downloader, the
// network-wait overlay and the shared message box. Until app/ installs the real ones a fetch fails and the
// failure box gives up at once.
class DownloadServices : public Provided<DownloadServices> {
 public:
  virtual ~DownloadServices() = default;

  // Fetches `file` from the single address `url` (retrying with growing waits). When the routine ends,
  // `error` is empty on success and `bytes` holds the content.
  virtual engine::Routine Fetch(std::string url, std::string file, std::vector<uint8_t>& bytes, std::string& error);
  // A normal wait of the overlay begins / ends.
  virtual void ShowWaiting() {}
  virtual void HideWaiting() {}
  // The two-button failure box with the hint text `hint` as its message; exactly one of the two runs when
  // the player presses OK or cancel (the box is closed before).
  virtual void ShowRetryBox(int /*hint*/, std::function<void()> /*retry*/, std::function<void()> cancel) {
    if (cancel) cancel();
  }
};

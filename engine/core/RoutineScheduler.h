#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

using RoutineId = uint64_t;  // 0 names no routine

// Runs the resumable routines of all components. Each routine belongs to a host object; it is stopped when
// its host is stopped, deactivated or destroyed.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const TimeState& time) : time_(time) {}
  ~RoutineScheduler();

  // Runs `routine` at once up to its first suspension. Returns its id, or 0 when it already ended (or was
  // empty). An exception that ends a routine is logged with `hostName`.
  RoutineId Start(const Object* host, Routine routine);
  // Stops a routine (and the routines nested in it). Unknown or ended ids are ignored.
  void Stop(RoutineId id);
  void StopAll(const Object* host);
  bool IsRunning(RoutineId id) const;
  size_t Count() const;

  // Resumes the routines whose wait has ended: `endOfFrame` false for the pass after the per-frame hooks
  // (next frame, timed and conditional waits), true for the end-of-frame waits.
  void RunPass(bool endOfFrame);

  // Called by the wait awaitables.
  void Suspend(Routine::Chain& chain, RoutineWait&& wait);

 private:
  struct Entry {
    RoutineId id = 0;
    ObjectId host;
    const Object* hostPtr = nullptr;
    Routine::Handle root;
    std::unique_ptr<Routine::Chain> chain;
    bool running = false;
    bool stopped = false;
  };

  bool Due(const Entry& e, bool endOfFrame) const;
  // Resumes the innermost routine; returns true while the routine lives on.
  bool Resume(Entry& e);
  void Finish(Entry& e);
  void Compact();

  const TimeState& time_;
  std::vector<std::unique_ptr<Entry>> entries_;  // stable addresses: routines start routines
  RoutineId nextId_ = 1;
  int passDepth_ = 0;
  bool dirty_ = false;
};

}  // namespace engine

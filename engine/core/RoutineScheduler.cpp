/*
 * Drives each root coroutine from a heap-allocated entry whose Chain is shared with the routines
 * nested in it. Start runs the root until it first suspends; an awaited wait calls Suspend, which
 * stores the condition and the frame in the chain, and RunPass later asks Due and resumes the
 * innermost routine. Finish destroys the coroutine but leaves its entry in the list until
 * passDepth_ is back at 0, when Compact drops it. Nothing resumes from a pass until the frame
 * count in time_ has moved on.
 */
#include "engine/core/RoutineScheduler.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

void Routine::NestedAwaiter::await_resume() {
  // The child is done here; its frame is owned by the awaiting routine's temporary Routine object.
  if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
  Routine::Chain* chain = h.promise().chain;
  // After a nested routine ends, innermost still names it; without this the next resume would go
  // to the ended child instead of its parent.
  chain->innermost = h;
  chain->scheduler->Suspend(*chain, std::move(wait));
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_)
    if (e->root) e->root.destroy();
}

RoutineId RoutineScheduler::Start(const Object* host, Routine routine) {
  Routine::Handle root = routine.Release();
  if (!root) return 0;
  auto owned = std::make_unique<Entry>();
  Entry& e = *owned;
  e.id = nextId_++;
  e.host = host ? host->Id() : ObjectId{};
  e.hostPtr = host;
  e.root = root;
  e.chain = std::make_unique<Routine::Chain>();
  e.chain->scheduler = this;
  e.chain->innermost = root;
  root.promise().chain = e.chain.get();
  entries_.push_back(std::move(owned));
  // Keeps a Stop made inside the routine from compacting away the entry that e still refers to.
  ++passDepth_;
  bool alive = Resume(e);
  --passDepth_;
  RoutineId id = e.id;
  if (!alive) {
    Finish(e);
    id = 0;
  }
  if (passDepth_ == 0) Compact();
  return id;
}

void RoutineScheduler::Suspend(Routine::Chain& chain, RoutineWait&& wait) {
  chain.wait = std::move(wait);
  chain.suspendedFrame = time_.frameCount;
  // A wait of 1.5 begun at time 12 is due from 13.5.
  if (chain.wait.kind == RoutineWait::Kind::ScaledSeconds) chain.wait.resumeAt = time_.time + chain.wait.seconds;
  if (chain.wait.kind == RoutineWait::Kind::RealSeconds)
    chain.wait.resumeAt = time_.realtimeSinceStartup + chain.wait.seconds;
}

bool RoutineScheduler::Resume(Entry& e) {
  e.running = true;
  Routine::Handle h = e.chain->innermost;
  h.resume();
  e.running = false;
  // Resuming runs through nested routines; what is left suspended is the innermost live one, or the root
  // when it has run to its end.
  if (e.root.done()) {
    if (e.root.promise().error) {
      try {
        std::rethrow_exception(e.root.promise().error);
      } catch (const std::exception& ex) {
        LogError("routine of {} ended with an error: {}", e.hostPtr ? e.hostPtr->TypeName() : "?", ex.what());
      } catch (...) {
        LogError("routine of {} ended with an unknown error", e.hostPtr ? e.hostPtr->TypeName() : "?");
      }
    }
    return false;
  }
  // A routine that stopped itself and then suspended also gives false, so the caller destroys it.
  return !e.stopped;
}

void RoutineScheduler::Finish(Entry& e) {
  // Nested routines go too, since their owners live in the frames of the routines awaiting them.
  if (e.root) e.root.destroy();
  e.root = {};
  e.stopped = true;
  dirty_ = true;
}

void RoutineScheduler::Stop(RoutineId id) {
  for (auto& p : entries_) {
    Entry& e = *p;
    if (e.id != id || e.stopped) continue;
    e.stopped = true;
    dirty_ = true;
    // A running coroutine cannot be destroyed from within; the caller of Resume finishes it once
    // it suspends.
    if (!e.running) Finish(e);
  }
  if (passDepth_ == 0) Compact();
}

void RoutineScheduler::StopAll(const Object* host) {
  if (!host) return;
  ObjectId id = host->Id();
  for (auto& p : entries_) {
    Entry& e = *p;
    if (e.stopped || !(e.host == id)) continue;
    e.stopped = true;
    dirty_ = true;
    if (!e.running) Finish(e);
  }
  if (passDepth_ == 0) Compact();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e->id == id && !e->stopped; });
}

size_t RoutineScheduler::Count() const {
  return std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped; });
}

bool RoutineScheduler::Due(const Entry& e, bool endOfFrame) const {
  const Routine::Chain& c = *e.chain;
  if (c.suspendedFrame >= time_.frameCount) return false;
  switch (c.wait.kind) {
    case RoutineWait::Kind::EndOfFrame:
      return endOfFrame;
    case RoutineWait::Kind::NextFrame:
      return !endOfFrame;
    case RoutineWait::Kind::ScaledSeconds:
      return !endOfFrame && time_.time >= c.wait.resumeAt;
    case RoutineWait::Kind::RealSeconds:
      return !endOfFrame && time_.realtimeSinceStartup >= c.wait.resumeAt;
    case RoutineWait::Kind::Until:
      // The condition is called only in the regular pass, and an empty one counts as met.
      return !endOfFrame && (!c.wait.until || c.wait.until());
  }
  return false;
}

void RoutineScheduler::RunPass(bool endOfFrame) {
  ++passDepth_;
  // Routines started during the pass wait for the next one: only the entries present now are looked at.
  size_t count = entries_.size();
  // Indexed because a routine may start others, and that push can reallocate the vector.
  for (size_t i = 0; i < count; ++i) {
    Entry& e = *entries_[i];
    if (e.stopped) continue;
    // Without a host both sides are null, so the routine goes on.
    if (Object::Resolve(e.host) != e.hostPtr) {
      Finish(e);
      continue;
    }
    if (!Due(e, endOfFrame)) continue;
    if (!Resume(e)) Finish(e);
  }
  --passDepth_;
  if (passDepth_ == 0) Compact();
}

void RoutineScheduler::Compact() {
  if (!dirty_) return;
  dirty_ = false;
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->stopped; }),
                 entries_.end());
}

}  // namespace engine

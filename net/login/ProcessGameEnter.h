#pragma once

#include "engine/core/Routine.h"

#include <cstdint>
#include <memory>

// The wait after the game server accepted the token: under the network-wait overlay until the server
// lets the client in or queues it; while queued, the queue panel with the waiting count, refreshed each
// second, and a queue-position request every two seconds; once ready, the role list.
class ProcessGameEnter : public std::enable_shared_from_this<ProcessGameEnter> {
 public:
  enum Status { NONE = 0, WAIT = 1, QUEUE = 2, READY = 3, CANCEL = 4 };

  static constexpr uint64_t kQueueSyncInterval = 2000;
  static constexpr uint64_t kPannelRefreshInterval = 1000;

  void Wait();
  void Queue(int waitnum);
  void Ready();
  void Close() { _status = CANCEL; }
  // The step's routine; the step must be held by a shared pointer.
  engine::Routine Start();
  engine::Routine StartWait();
  engine::Routine StartQueue();
  void QueueInfoReq();

  Status GetStatus() const { return _status; }
  int WaitNumber() const { return _wait_number; }

 private:
  uint64_t _last_time_sync = 0;
  uint64_t _last_time_refresh = 0;
  int32_t _wait_number = 0;
  Status _status = NONE;
};

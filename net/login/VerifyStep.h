#pragma once

#include "engine/core/Routine.h"

#include <cstdint>
#include <memory>

// What the three verification steps share: their fields, the reply wait and its texts. A step is made for
// one run: started once, then read once by its caller after its routine has ended.
class VerifyStep : public std::enable_shared_from_this<VerifyStep> {
 public:
  enum ErrorCode { ERROR_NONE = 0, ERROR_NETWORK = 1, ERROR_VERIFY = 2 };
  enum Status { NONE = 0, VERIFIED_SUCCESS = 1, VERIFIED_FAILED = 2 };

  struct Texts {
    const char* success;
    const char* failure;
    const char* timeout;
    const char* disconnect;
  };

  virtual ~VerifyStep();

  void OnDisconnect() { _closed = true; }
  void OnVerified(bool verified) { _status = verified ? VERIFIED_SUCCESS : VERIFIED_FAILED; }

  const uint64_t kVerifyTimeout;
  uint64_t _last_time = 0;
  bool _closed = false;
  Status _status = NONE;
  ErrorCode errorcode = ERROR_NONE;

 protected:
  VerifyStep(uint64_t timeoutMs, Texts texts, bool gameVerify)
      : kVerifyTimeout(timeoutMs), texts_(texts), game_(gameVerify) {}

  // Subscribes OnDisconnect to the connection and OnVerified to the login manager's verdict event.
  void Subscribe();
  void Unsubscribe();
  // The wait for the reply, right after the request went out; removes the subscriptions at its end.
  engine::Routine WaitForReply();

 private:
  Texts texts_;
  bool game_;
  int disconnectSub_ = 0;
  int verifiedSub_ = 0;
};

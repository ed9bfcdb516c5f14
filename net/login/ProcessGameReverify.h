#pragma once

#include "net/login/VerifyStep.h"

// Verifies again with the same game server after a lost connection: the same client is re-keyed and
// reconnected, the token request goes out with sequence number 1, and the reply is waited on up to 5 s.
class ProcessGameReverify : public VerifyStep {
 public:
  ProcessGameReverify();
  engine::Routine Start();
};

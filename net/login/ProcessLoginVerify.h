#pragma once

#include "net/login/VerifyStep.h"

// Verifies the account with a login server: connect to one of the server's login addresses, send the
// login request, wait up to 20 s for the verdict.
class ProcessLoginVerify : public VerifyStep {
 public:
  ProcessLoginVerify();
  // The step's routine; the step must be held by a shared pointer.
  engine::Routine Start();
};

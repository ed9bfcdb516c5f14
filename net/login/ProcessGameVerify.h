#pragma once

#include "net/login/VerifyStep.h"

#include <functional>
#include <string>

// Verifies the login token with one of the chosen server's game servers: the addresses in a shuffled
// order, each waited on up to 10 s, until one accepts or refuses for a reason other than overload.
class ProcessGameVerify : public VerifyStep {
 public:
  ProcessGameVerify();
  engine::Routine Start();
  engine::Routine Verify(std::string host, int port);
  void Reset();

  // Draws uniformly from [low, high]; the platform's generator unless a test sets its own.
  static std::function<int(int low, int high)> RandomRange;
};

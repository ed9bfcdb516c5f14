/*
 * Turns the arguments after the program name into options and runs the host.
 */
#include "app/Host.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
  int exitCode = 0;
  std::optional<HostOptions> options = ParseHostOptions(std::vector<std::string>(argv + 1, argv + argc), exitCode);
  if (!options) return exitCode;
  return RunHost(*options);
}

/*
 * Turns the command line into a PackOptions, runs PackContent once and reports through the exit
 * code: 0 when the tree was packed, 1 when packing failed, 2 when the arguments cannot be used.
 */
#include "tools/packer/ContentPacker.h"

#include <cstdio>
#include <cstring>
#include <string>

// trivvets-pack --content DIR --out DIR [--platform NAME] [--zip] [--base OLD_CONTENT]
int main(int argc, char** argv) {
  PackOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Moves the loop's own `i` on, so a value is not read again as an option. A required option in
    // last place gets an empty string, which the check after the loop turns down.
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
    if (arg == "--content") options.content = value();
    else if (arg == "--out") options.out = value();
    else if (arg == "--platform") options.platform = value();
    else if (arg == "--zip") options.zipMode = true;
    else if (arg == "--base") options.base = value();
    else {
      std::fprintf(stderr,
                   "usage: trivvets-pack --content DIR --out DIR [--platform NAME] [--zip] [--base OLD_CONTENT]\n");
      return 2;
    }
  }
  if (options.content.empty() || options.out.empty() || options.platform.empty()) {
    std::fprintf(stderr,
                 "usage: trivvets-pack --content DIR --out DIR [--platform NAME] [--zip] [--base OLD_CONTENT]\n");
    return 2;
  }
  return PackContent(options) ? 0 : 1;
}

#include "engine/core/Log.h"
#include "tests/services/fuzz/ExerciseTable.h"

#include <cstddef>
#include <cstdint>

// libFuzzer target: the config-table reader on arbitrary table text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    engine::Logger::SetConsole(false);
    return true;
  }();
  (void)quiet;
  testing_support::ExerciseTable(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}

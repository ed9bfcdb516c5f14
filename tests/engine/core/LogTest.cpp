#include "engine/core/Log.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Guards against a file log that is switched while other threads log (the sinks were edited under
// them): every line lands whole in one of the files, and a file that cannot be opened is reported.
TEST(LogTest, FileCanBeSwitchedWhileOtherThreadsLog) {
  engine::Logger::SetConsole(false);
  testing_support::TempDir dir;
  std::atomic<bool> stop{false};
  std::atomic<int> lines[4] = {0, 0, 0, 0};
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([&, t] {
      for (int i = 0; !stop; ++i, ++lines[t]) engine::Log("writer {} line {}", t, i);
    });
  auto everyWriterLogged = [&] {
    for (auto& n : lines)
      if (n < 50) return false;
    return true;
  };
  const std::string a = dir.File("a.log"), b = dir.File("b.log");
  for (int i = 0; i < 200 || !everyWriterLogged(); ++i) ASSERT_TRUE(engine::Logger::SetFile(i % 2 ? a : b));
  stop = true;
  for (std::thread& w : writers) w.join();
  engine::Log("last line");
  EXPECT_TRUE(engine::Logger::SetFile(""));
  engine::Log("after the file closed");
  std::string text = ReadAll(a) + ReadAll(b);
  // Each line whole: none cut into or run together with another.
  size_t start = 0, whole = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1, ++whole) {
    std::string line = text.substr(start, end - start);
    ASSERT_TRUE(line.find("] [info] writer ") != std::string::npos || line.ends_with("] [info] last line")) << line;
  }
  EXPECT_EQ(start, text.size());
  EXPECT_GT(whole, 0u);
  EXPECT_NE(text.find("last line"), std::string::npos);
  EXPECT_EQ(text.find("after the file closed"), std::string::npos);
  EXPECT_EQ(text.back(), '\n');

  ASSERT_TRUE(std::filesystem::create_directories(dir.File("folder.log")));
  EXPECT_FALSE(engine::Logger::SetFile(dir.File("folder.log")));
  engine::Log("no file now");
}

}  // namespace

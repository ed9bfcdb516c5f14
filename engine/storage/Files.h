#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Small file helpers over std::filesystem. None throws: failures return false or nothing.
class Files {
 public:
  static bool Exists(const std::string& path);
  static bool IsDirectory(const std::string& path);
  static std::optional<std::string> ReadText(const std::string& path);
  static std::optional<std::vector<uint8_t>> ReadBytes(const std::string& path);
  // Creates missing parent folders. WriteAtomic goes through a flushed temporary file and a rename.
  static bool WriteText(const std::string& path, std::string_view text);
  static bool WriteBytes(const std::string& path, const void* data, size_t size);
  static bool WriteAtomic(const std::string& path, std::string_view content);
  static bool AppendText(const std::string& path, std::string_view text);
  static bool Delete(const std::string& path);
  static bool DeleteRecursive(const std::string& path);
  static bool CreateDirectories(const std::string& path);
  static std::vector<std::string> ListDirectories(const std::string& path);
  static std::vector<std::string> ListFiles(const std::string& path);
  static std::optional<uint64_t> Size(const std::string& path);
};

}  // namespace engine

#pragma once

#include <optional>
#include <string>
#include <vector>

// Small text files of the scripts under a named folder of the persistent data folder: P "/" folder "/"
// file ".txt". Folder and file names must be plain names, and reads and writes reach only files below the
// data folder: a refused name or path logs an error and gives "" or does nothing.
class FileCacheManager {
 public:
  static FileCacheManager& Instance();

  // Creates the folder and an empty file when missing; "" when a name is refused.
  std::string GetFilePath(const std::string& folderName, const std::string& fileName);
  std::string GetFilePathWithExt(const std::string& folderName, const std::string& fileName, const std::string& ext);
  void DeleteFile(const std::string& folderName, const std::string& fileName);
  void DeleteFolder(const std::string& folderName);
  // Nothing when the folder does not exist or the name is refused.
  std::optional<std::vector<std::string>> GetChildFolders(const std::string& folderName);
  // The file's lines joined with no separator. Throws std::runtime_error for a missing file.
  std::string GetContent(const std::string& filePath);
  // Rewrites the file whole. Throws std::runtime_error when it cannot be written.
  void WriteContent(const std::string& filePath, const std::string& content);

 private:
  FileCacheManager() = default;
};

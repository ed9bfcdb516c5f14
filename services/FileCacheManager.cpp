/*
 * Gives callers text files addressed by folder and file name or by full path, with DataFolderFiles
 * doing the checks and most of the file work. Calls by name check the names before a path is built
 * from them; GetContent and WriteContent take a finished path, such as one from GetFilePath, and
 * check that it lies below the root. The object holds no state of its own.
 */
#include "services/FileCacheManager.h"

#include "engine/storage/Files.h"
#include "services/DataFolderFiles.h"

namespace DF = DataFolderFiles;

FileCacheManager& FileCacheManager::Instance() {
  static FileCacheManager _instance;
  return _instance;
}

std::string FileCacheManager::GetFilePath(const std::string& folderName, const std::string& fileName) {
  return GetFilePathWithExt(folderName, fileName, ".txt");
}

std::string FileCacheManager::GetFilePathWithExt(const std::string& folderName, const std::string& fileName,
                                                 const std::string& ext) {
  // The name is checked again with the extension, since the extension comes from the caller too
  // and becomes part of the file name.
  if (!DF::IsCacheFolderName(folderName) || !DF::IsPlainName(fileName, "file name") ||
      !DF::IsPlainName(fileName + ext, "file name"))
    return "";
  return DF::MakeFile(DF::Root() + "/" + folderName, fileName + ext);
}

void FileCacheManager::DeleteFile(const std::string& folderName, const std::string& fileName) {
  if (!DF::IsCacheFolderName(folderName) || !DF::IsPlainName(fileName, "file name")) return;
  // Built by hand because GetFilePath would create a missing file first. The extension is fixed,
  // so files made with another one are not deleted here.
  const std::string path = DF::Root() + "/" + folderName + "/" + fileName + ".txt";
  if (engine::Files::Exists(path)) engine::Files::Delete(path);
}

void FileCacheManager::DeleteFolder(const std::string& folderName) {
  if (DF::IsCacheFolderName(folderName)) DF::DeleteFolder(DF::Root() + "/" + folderName);
}

std::optional<std::vector<std::string>> FileCacheManager::GetChildFolders(const std::string& folderName) {
  if (!DF::IsCacheFolderName(folderName)) return std::nullopt;
  return DF::ChildFolders(DF::Root() + "/" + folderName);
}

std::string FileCacheManager::GetContent(const std::string& filePath) {
  // A refused path reads as an empty string, just like an empty file.
  return DF::IsBelowRoot(filePath) ? DF::ReadJoinedLines(filePath) : std::string();
}

void FileCacheManager::WriteContent(const std::string& filePath, const std::string& content) {
  // A refused path returns normally; it does not throw as a failed write does.
  if (DF::IsBelowRoot(filePath)) DF::WriteWhole(filePath, content);
}

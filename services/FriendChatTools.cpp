/*
 * Builds paths inside one chat cache tree and reads, writes or deletes what lies there, leaving
 * the disk work to DataFolderFiles. A caller normally gets a path from one of the path methods,
 * which also makes the file exist, and then passes it to ReadChatHistory or WriteChatHistory,
 * which check it again because any string may come in. Two further helpers ask the current engine,
 * and both cope with there being none.
 */
#include "services/FriendChatTools.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "services/DataFolderFiles.h"

namespace DF = DataFolderFiles;

std::string FriendChatTools::ChatRoot() { return DF::Root() + "/chatcache"; }

std::string FriendChatTools::GetChatFileName(const std::string& file_name, const std::string& folder_name,
                                             const std::string& player_folder) {
  // The names are checked before the path is joined, because MakeFile creates folders as well as
  // returning a path.
  if (!DF::IsPlainName(player_folder, "player folder") || !DF::IsPlainName(folder_name, "folder") ||
      !DF::IsPlainName(file_name, "file name"))
    return "";
  return DF::MakeFile(ChatRoot() + "/" + player_folder + "/" + folder_name, file_name);
}

std::string FriendChatTools::GetListFileName(const std::string& player_folder) {
  if (!DF::IsPlainName(player_folder, "player folder")) return "";
  return DF::MakeFile(ChatRoot() + "/" + player_folder, "listcache.txt");
}

std::string FriendChatTools::GetGmFilePath(const std::string& fileName) {
  if (!DF::IsPlainName(fileName, "file name")) return "";
  return DF::MakeFile(DF::Root() + "/gm/Config", fileName);
}

void FriendChatTools::DeleteFolderByName(const std::string& folder_name) {
  // "all" is a reserved word here and is tested first, so it is not treated as a player folder
  // name.
  if (folder_name == "all") {
    DF::DeleteFolder(ChatRoot());
  } else if (DF::IsPlainName(folder_name, "player folder")) {
    DF::DeleteFolder(ChatRoot() + "/" + folder_name);
  }
}

std::optional<std::vector<std::string>> FriendChatTools::GetAllChatFolder() { return DF::ChildFolders(ChatRoot()); }

std::string FriendChatTools::ReadChatHistory(const std::string& filePath) {
  return DF::IsBelowRoot(filePath) ? DF::ReadJoinedLines(filePath) : std::string();
}

void FriendChatTools::WriteChatHistory(const std::string& filePath, const std::string& content) {
  if (DF::IsBelowRoot(filePath)) DF::WriteWhole(filePath, content);
}

void FriendChatTools::DeleteAllChilds(engine::GameObject* object) {
  engine::Engine* engine = engine::Engine::Current();
  if (!object || !engine) return;
  // The loop runs over a copy of the child list, so it stays valid even if Destroy changes the
  // original.
  for (engine::GameObject* child : std::vector<engine::GameObject*>(object->Children())) engine->Destroy(child);
}

bool FriendChatTools::IsEditor() {
  engine::Engine* engine = engine::Engine::Current();
  return engine && engine->App().isEditor;
}

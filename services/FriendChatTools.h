#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

// The chat history of the player's conversations: P "/chatcache/" player "/" folder "/" file, one folder per
// player account. All members are static and it keeps no state. Player folders, folders and file names
// must be plain names (a player folder can come from server data), and reads and writes reach only files
// below the data folder: a refused name or path logs an error and gives "" or does nothing.
class FriendChatTools {
 public:
  // Each path member creates the folders and an empty file when missing, keeps an existing file, and
  // returns the path; "" when a name is refused.
  static std::string GetChatFileName(const std::string& file_name, const std::string& folder_name,
                                     const std::string& player_folder);
  static std::string GetListFileName(const std::string& player_folder);
  // P "/gm/Config/" fileName. This client has no development editor (the content-tree start runs the player
  // on its own platform), so there is no editor project folder to use instead.
  static std::string GetGmFilePath(const std::string& fileName);
  // Deletes one player's folder, or with "all" the whole chat cache; a missing folder is ignored.
  static void DeleteFolderByName(const std::string& folder_name);
  // The player folders; nothing before any chat was stored.
  static std::optional<std::vector<std::string>> GetAllChatFolder();
  // The file's lines joined with no separator. Throws std::runtime_error for a missing file.
  static std::string ReadChatHistory(const std::string& filePath);
  // Rewrites the file whole. Throws std::runtime_error when it cannot be written.
  static void WriteChatHistory(const std::string& filePath, const std::string& content);
  // Destroys every direct child of `object` (null does nothing).
  static void DeleteAllChilds(engine::GameObject* object);
  static bool IsEditor();

  static std::string ChatRoot();
};

#pragma once

#include <optional>
#include <string>
#include <vector>

// The whole-file text helpers of the scripts' small caches in the persistent data folder. Names and paths
// come from scripts and, through them, from server data: a name is one plain path part, and a read, write
// or delete reaches only what lies below the data folder.
namespace DataFolderFiles {

// The persistent data folder, without a trailing "/"; "." without an engine.
std::string Root();
// True for one plain path part: not empty, no "/", "\" or "..", not absolute, not of the form of a
// temporary file. Logs `what` and the name when refused.
bool IsPlainName(const std::string& name, const char* what);
// True for a name of a folder directly in the data folder that the scripts may use: a plain name that is
// none of the device's stores older versions kept there. Logs when refused.
bool IsCacheFolderName(const std::string& name);
// True when `path` lies strictly below the data folder (symbolic links followed), names no temporary file
// and is not in what older versions kept of the device's stores there; logs when not.
bool IsBelowRoot(const std::string& path);
// Creates `folder` with its parents and an empty `folder`/`file` when missing (an existing file is kept);
// returns `folder` "/" `file`. Throws std::runtime_error when the folder or file cannot be made.
std::string MakeFile(const std::string& folder, const std::string& file);
// The file's lines joined with no separator (a leading byte-order mark dropped). Throws
// std::runtime_error for a missing or unreadable file.
std::string ReadJoinedLines(const std::string& path);
// Replaces the file's content with `content`. Throws std::runtime_error when it cannot be written.
void WriteWhole(const std::string& path, const std::string& content);
// Deletes the folder with everything in it; a missing folder is ignored.
void DeleteFolder(const std::string& path);
// The names of the immediate sub-folders; nothing when the folder does not exist.
std::optional<std::vector<std::string>> ChildFolders(const std::string& path);

}  // namespace DataFolderFiles

/*
 * Finds the persistent data folder, judges names and paths against it, and creates, reads, writes,
 * lists and deletes files and folders. The checks log and answer false, while MakeFile,
 * ReadJoinedLines and WriteWhole throw when the disk work fails. These helpers do not run the
 * checks themselves, so a caller with a name or path from a script has to ask the fitting check
 * first.
 */
#include "services/DataFolderFiles.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Files.h"
#include "engine/storage/Storage.h"

#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace DataFolderFiles {

// "/data//" becomes "/data". The size test in the loop keeps a root of "/" whole; stripped to
// nothing, it would turn into ".".
std::string Root() {
  engine::Engine* engine = engine::Engine::Current();
  std::string root = engine ? engine->App().persistentDataPath : std::string();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root.empty() ? std::string(".") : root;
}

namespace {

// Temporaries belong to writes in flight, and the start removes those of writes cut short: scripts neither
// read them nor make files that look like them.
bool IsTemporary(const std::string& name, const std::string& shown) {
  if (!engine::AtomicFile::IsTemporaryName(name)) return false;
  engine::LogError("[DataFolder] refused \"{}\": the form of a temporary file", shown);
  return true;
}

// What older versions kept of the device's stores in the data folder: the start moves it out, and until
// then scripts neither read it nor plant anything there.
bool IsFormerStore(const std::string& topName, const std::string& shown) {
  if (!engine::Storage::IsFormerStoreName(topName)) return false;
  engine::LogError("[DataFolder] refused \"{}\": a store of the device, not a file of the scripts", shown);
  return true;
}

}  // namespace

bool IsCacheFolderName(const std::string& name) { return IsPlainName(name, "folder") && !IsFormerStore(name, name); }

bool IsPlainName(const std::string& name, const char* what) {
  // ".." is refused anywhere in the name, so "a..b" fails while "a.b" passes. The backslash is
  // refused on every platform, also where it is an ordinary character.
  const bool plain = !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." &&
                     name.find("..") == std::string::npos && !fs::path(name).is_absolute();
  if (!plain) engine::LogError("[DataFolder] refused {} \"{}\": not a plain name", what, name);
  return plain && !IsTemporary(name, name);
}

bool IsBelowRoot(const std::string& path) {
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(fs::absolute(Root(), ec), ec);
  // weakly_canonical follows the links of the part that exists and normalizes the rest, so a file
  // not made yet can be judged too. Root and target both need this, or a link in only one of them
  // would spoil the comparison.
  const fs::path target = fs::weakly_canonical(fs::absolute(path, ec), ec);
  bool below = !ec && !path.empty();
  fs::path rel;
  if (below) {
    rel = target.lexically_relative(root);
    // With the root "/data", "/data/a/b" gives "a/b" and passes, "/data" gives "." and "/data2"
    // gives "../data2". Comparing whole path parts is what keeps "/data2" out; a text prefix would
    // let it in.
    below = !rel.empty() && rel != "." && *rel.begin() != "..";
  }
  if (!below) engine::LogError("[DataFolder] refused path \"{}\": not below the data folder", path);
  // below has to be tested first, since rel may be empty after a refusal and then has no first
  // part to read. That first part is the top name under the root, so everything deeper in a former
  // store is refused with it.
  return below && !IsFormerStore(rel.begin()->string(), path) && !IsTemporary(target.filename().string(), path);
}

std::string MakeFile(const std::string& folder, const std::string& file) {
  const std::string path = folder + "/" + file;
  if (!engine::Files::IsDirectory(folder) && !engine::Files::CreateDirectories(folder))
    throw std::runtime_error("cannot create the folder " + folder);
  // Exists is asked first because writing the empty text would wipe a file that is already there.
  if (!engine::Files::Exists(path) && !engine::Files::WriteText(path, ""))
    throw std::runtime_error("cannot create the file " + path);
  return path;
}

std::string ReadJoinedLines(const std::string& path) {
  std::optional<std::string> text = engine::Files::ReadText(path);
  if (!text) throw std::runtime_error("could not find or read the file " + path);
  std::string joined;
  joined.reserve(text->size());
  // Going byte by byte suits UTF-8: the bytes of a multi-byte character are all 0x80 or above, so
  // none is mistaken for LF or CR.
  size_t start = text->starts_with("\xEF\xBB\xBF") ? 3 : 0;
  // Every terminator (LF, CR or the pair) simply goes: the lines are joined with nothing between them.
  for (size_t i = start; i < text->size(); ++i)
    if ((*text)[i] != '\n' && (*text)[i] != '\r') joined += (*text)[i];
  return joined;
}

void WriteWhole(const std::string& path, const std::string& content) {
  if (!engine::Files::WriteText(path, content)) throw std::runtime_error("cannot write the file " + path);
}

void DeleteFolder(const std::string& path) {
  // A plain file at this path is left alone.
  if (engine::Files::IsDirectory(path)) engine::Files::DeleteRecursive(path);
}

std::optional<std::vector<std::string>> ChildFolders(const std::string& path) {
  // A folder that exists but has no sub-folders gives an empty list, which callers can tell from
  // nullopt.
  if (!engine::Files::IsDirectory(path)) return std::nullopt;
  std::vector<std::string> names;
  for (const std::string& folder : engine::Files::ListDirectories(path))
    names.push_back(fs::path(folder).filename().string());
  return names;
}

}  // namespace DataFolderFiles

// The update module's file lists: files.txt, files.md5 and files_verify.txt, their downloads and the
// per-file check of a cached bundle.
#include "delivery/DeliveryConst.h"
#include "delivery/launch/HttpDownloader.h"
#include "delivery/update/ResourceUpdateModule.h"
#include "delivery/update/detail/ListText.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/storage/Files.h"
#include "frame/Util.h"
#include "services/StringConst.h"
#include "ui/UI_MessageBox_Manager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>

namespace {

using engine::Files;
using list_text::ParseInt;
using list_text::SplitText;
using list_text::TrimRight;

// Failed checks of files.txt that TryCheckFileTxt answers with a new download by itself; the next
// failure asks the player.
constexpr int kFileTxtRetries = 5;

std::string cacheFolder() { return ResourceUpdateModule::DPath_Url_WithPlatformName(); }
// Only joins the two parts and does not look at the name. CheckDPathABFileState and
// CheckDPathABFileExist therefore run isListName before they call it.
std::string inCache(const std::string& name) { return cacheFolder() + "/" + name; }

// A cached file as the per-file check needs it, which runs for every bundle of the manifest: one open when
// a digest will be taken from it, else one stat.
class CachedFile {
 public:
  // size_ stays -1 unless the path leads to a regular file, and Size() turns that -1 into
  // "nothing". With forDigest, the size is taken from the open descriptor, so size and digest
  // belong to the same file even if another one is renamed onto the path in between.
  CachedFile(const std::string& path, bool forDigest) : path_(path) {
    struct stat st {};
    if (forDigest) {
      fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      // Opening a folder read-only succeeds on POSIX systems, so a valid descriptor proves nothing
      // yet; S_ISREG is what rules the folder out.
      if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) size_ = static_cast<int64_t>(st.st_size);
    } else if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      size_ = static_cast<int64_t>(st.st_size);
    }
  }
  ~CachedFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would hold the same descriptor, and the two destructors would close it twice.
  CachedFile(const CachedFile&) = delete;
  CachedFile& operator=(const CachedFile&) = delete;

  // Nothing for a missing file, a folder or anything else that is not a regular file.
  std::optional<int64_t> Size() const { return size_ >= 0 ? std::optional<int64_t>(size_) : std::nullopt; }
  // The file's MD5; "" (logged) when it cannot be read.
  std::string Digest() const {
    try {
      int64_t size = 0;
      // Falls back to the path when there is no usable descriptor. That is the normal case for an
      // object built without forDigest, which CheckDPathABFileState still asks for a digest when
      // the recorded size no longer fits.
      return fd_ >= 0 && size_ >= 0 ? Lumbra::Util::md5file(fd_, size) : Lumbra::Util::md5file(path_, size);
    } catch (const std::exception& e) {
      engine::LogError("{}", e.what());
      // An empty string equals none of the digests parseLine accepts, so an unreadable file
      // compares as different and does not end the check with an exception.
      return "";
    }
  }

 private:
  // A reference, not a copy: the string given to the constructor must outlive this object.
  const std::string& path_;
  int fd_ = -1;
  int64_t size_ = -1;
};

std::string md5OfFile(const std::string& path) { return CachedFile(path, true).Digest(); }

// 32 lower-case hexadecimal digits.
bool isDigest(const std::string& s) {
  // Upper-case digits are refused further down because digests are compared as plain text, where
  // "AB" and "ab" differ.
  if (s.size() != 32) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Bundle names: letters, digits, "_", "-", "." and "/" between sub-folders, and never climbing out.
bool isListName(const std::string& name) {
  // The cast matters: std::isalnum is undefined for a negative char, which a byte above 127 can
  // be. A backslash fails this test, so AddToFileTxtVerify turns it into "/" beforehand.
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.' && c != '/') return false;
  // "../x" consists of permitted characters only, so the loop above lets it pass; the shape of the
  // path is judged here.
  return engine::IsSafeRelativeName(name);
}

// One line of a list, or nothing (logged unless blank) when it cannot be used.
struct ListLine {
  std::string name;
  // Empty when the field is not a number; the line is still used.
  std::optional<int32_t> size;
  // Empty only for a line of two fields, which parseLine lets through when no digest is required.
  std::optional<std::string> digest;
};

// Splits "name|size|digest". With digestRequired false, "a/b.ab|120" is accepted as well and
// yields no digest; with true it is logged and skipped. One bad line costs only itself, since the
// callers carry on with the next.
std::optional<ListLine> parseLine(const char* list, const std::string& raw, bool digestRequired) {
  std::string line = TrimRight(raw);
  if (line.empty()) return std::nullopt;
  std::vector<std::string> fields = SplitText(line, '|');
  if (fields.size() != 3 && (digestRequired || fields.size() != 2)) {
    engine::LogError("[{}]skipped a malformed line: {}", list, line);
    return std::nullopt;
  }
  if (!isListName(fields[0])) {
    engine::LogError("[{}]refused a name outside the cache: {}", list, fields[0]);
    return std::nullopt;
  }
  // An unreadable size does not reject the line. Name and digest are kept, and later checks of
  // that file go without the size comparison.
  ListLine out{fields[0], ParseInt(fields[1]), std::nullopt};
  if (fields.size() == 3) {
    if (!isDigest(fields[2])) {
      engine::LogError("[{}]skipped a line with a malformed digest: {}", list, line);
      return std::nullopt;
    }
    out.digest = fields[2];
  }
  if (!out.size) engine::LogError("[{}]no size in: {}", list, line);
  return out;
}

std::string launcherText105(const std::string& arg) {
  // Without text 105 the format is "{0}", so the player sees just the argument; if formatting
  // fails, the unformatted text is shown.
  std::string format = StringConst::GetText(105).value_or("{0}");
  return engine::FormatTextOf(format, arg).value_or(format);
}

}  // namespace

// Static, so the entries outlive a module object; ReadFileTxtVerify clears them before it fills
// them again.
std::map<std::string, int32_t> ResourceUpdateModule::m_ABNameAndFileSizeList_Verify;

// Relative and without a leading slash: the downloads put "/" in front, and
// CopyFilsTextToFilesTextVerity puts SPath_Url() there.
std::string ResourceUpdateModule::filsTextPathBase() { return m_PlatformName + "/" + DeliveryConst::kFilesTxt; }
std::string ResourceUpdateModule::filsTextMD5PathBase() { return m_PlatformName + "/" + DeliveryConst::kFilesMd5; }
std::string ResourceUpdateModule::FilesTextVerifyNamePath() {
  return m_PlatformName + "/" + DeliveryConst::kFilesVerifyTxt;
}

// An empty argument means the cached files.txt. Both maps are emptied first, so a bundle that has
// left the list does not linger; a missing or empty file therefore leaves both maps empty.
void ResourceUpdateModule::ReadFileTxt(const std::string& _sFileText) {
  std::string text = _sFileText;
  if (text.empty()) text = Files::ReadText(inCache(DeliveryConst::kFilesTxt)).value_or("");
  m_ABNameAndFileSizeList.clear();
  m_ABNameAndMD5List.clear();
  for (const std::string& raw : SplitText(text, '\n')) {
    auto line = parseLine("ReadFileTxt", raw, false);
    if (!line) continue;
    if (line->size) m_ABNameAndFileSizeList[line->name] = *line->size;
    if (line->digest) m_ABNameAndMD5List[line->name] = *line->digest;
  }
  // Says only that a list was read, even an empty one. Whether it matches files.md5 is kept apart
  // in m_CheckFileTxtMD5Ok.
  m_DownloadFileTxtOk = true;
}

// Sets m_CheckFileTxtMD5Ok on a match and leaves it alone otherwise, so whoever wants a fresh
// answer has to clear the flag first, as the download paths do.
void ResourceUpdateModule::ReadFileTxtMD5AndCheck(const std::string& _sFileText) {
  std::string expected = _sFileText;
  if (expected.empty()) {
    auto text = Files::ReadText(inCache(DeliveryConst::kFilesMd5));
    if (!text || text->empty()) return;
    // Only the first line counts. Without a line break, find gives npos and substr takes the whole
    // text.
    expected = text->substr(0, text->find('\n'));
  }
  expected = TrimRight(expected);
  if (!isDigest(expected)) {
    engine::LogError("[ReadFileTxtMD5AndCheck]files.md5 holds no digest: {}", expected);
    return;
  }
  // An unreadable files.txt gives "", which cannot equal a value that has just passed isDigest.
  if (md5OfFile(inCache(DeliveryConst::kFilesTxt)) == expected) m_CheckFileTxtMD5Ok = true;
}

// Compares the cached files.txt with files.md5 and, on failure, starts DoDownloadFileTxt, which
// ends by calling this method again. The cycle stops when the digests match, when there is no
// downloader, or at the message box until it is confirmed.
void ResourceUpdateModule::TryCheckFileTxt() {
  if (Files::Exists(inCache(DeliveryConst::kFilesTxt)) && Files::Exists(inCache(DeliveryConst::kFilesMd5))) {
    ReadFileTxtMD5AndCheck("");
    if (m_CheckFileTxtMD5Ok) return;
  }
  // Without a patch source the failed check only tells the caller not to trust the cached list.
  if (!_downloader) return;
  // The old count is compared, then raised: starting from 0, failures one to five (counts 0 to 4)
  // each start a download, and the sixth finds 5 and goes on to the message box.
  if (m_TryCheckFileTxt_ErrorCount++ < kFileTxtRetries) {
    m_DownloadFileTxtOk = false;
    m_CheckFileTxtMD5Ok = false;
    StartRoutine(DoDownloadFileTxt());
    return;
  }
  PausePlayLoadingImage();
  // The box may outlast the module, so its callback holds a Ref and looks up the object when the
  // button is pressed.
  engine::Ref<ResourceUpdateModule> self(this);
  UI_MessageBox_Manager::GetInst()->ShowMessageBox_OK(
      "", launcherText105("CheckFileTxtMD5Ok"),
      [self] {
        if (ResourceUpdateModule* m = self.Get()) {
          m->StartPlayLoadingImage(false);
          m->m_DownloadFileTxtOk = false;
          m->m_CheckFileTxtMD5Ok = false;
          // Confirming grants another five automatic downloads on top of the one started here.
          m->m_TryCheckFileTxt_ErrorCount = 0;
          m->StartRoutine(m->DoDownloadFileTxt());
        }
        // Outside the test for the module, so the box closes even when the module is gone.
        if (UI_MessageBox_Manager::IsExist()) UI_MessageBox_Manager::GetInst()->CloseUI();
      },
      "", "", true, true, true);
}

// Passing false keeps the failures counted so far, so the new download continues the same series
// of tries.
void ResourceUpdateModule::TryDownloadFileTxt(bool _bIsResetErrorCnt) {
  m_DownloadFileTxtOk = false;
  m_CheckFileTxtMD5Ok = false;
  if (_bIsResetErrorCnt) m_TryCheckFileTxt_ErrorCount = 0;
  StartRoutine(DoDownloadFileTxt());
}

// Fetches files.txt first, then files.md5, and only then compares them. Another try is a new
// routine started by TryCheckFileTxt, so this one ends and is not nested deeper with each failure.
engine::Routine ResourceUpdateModule::DoDownloadFileTxt() {
  std::function<bool(const std::vector<uint8_t>&)> onList = [this](const std::vector<uint8_t>& bytes) {
    SaveBytesToFile(DeliveryConst::kFilesTxt, bytes, engine::FileSync::Deferred);
    // The empty argument reads the list back from the cache, the same file whose digest is checked
    // later.
    ReadFileTxt("");
    return true;
  };
  co_await DownloadAndWriteToFile("/" + filsTextPathBase(), onList);
  auto listRead = engine::WaitUntil([this] { return m_DownloadFileTxtOk; });
  co_await listRead;
  std::function<bool(const std::vector<uint8_t>&)> onDigest = [](const std::vector<uint8_t>& bytes) {
    SaveBytesToFile(DeliveryConst::kFilesMd5, bytes, engine::FileSync::Deferred);
    // The result of the save is not passed on. True ends this download, and TryCheckFileTxt
    // decides whether the two cached files belong together.
    return true;
  };
  co_await DownloadAndWriteToFile("/" + filsTextMD5PathBase(), onDigest);
  co_await engine::NextFrame();
  TryCheckFileTxt();
}

// Returns only after the callback has accepted the bytes; until then each failure shows a box and
// waits for the player. Both parameters are taken by value because the routine goes on after the
// caller's arguments are gone.
engine::Routine ResourceUpdateModule::DownloadAndWriteToFile(
    std::string file, std::function<bool(const std::vector<uint8_t>&)> _kCompleteCall) {
  if (!_downloader) _downloader = std::make_shared<HttpDownloader>(std::vector<std::string>{m_Url});
  // Held here too, so a new patch source made meanwhile does not pull this download's downloader away.
  std::shared_ptr<HttpDownloader> downloader = _downloader;
  while (true) {
    co_await downloader->Download(file);
    std::string error = downloader->error();
    if (error.empty()) {
      // A callback that returns false is handled like a failed transfer, so
      // TryDownloadClientVersionFile can reject bytes that do not load as a bundle.
      if (_kCompleteCall(downloader->bytes())) co_return;
      error = "the downloaded file cannot be used";
    }
    engine::LogError("[DownloadAndWriteToFile]{0},{1}", file, error);
    PausePlayLoadingImage();
    // Shared with the box's callback, because the routine can be stopped while the box is open; a
    // reference to a local would then dangle.
    auto pressed = std::make_shared<bool>(false);
    engine::Ref<ResourceUpdateModule> self(this);
    UI_MessageBox_Manager::GetInst()->ShowMessageBox_OK(
        "", launcherText105(file),
        [self, pressed] {
          if (ResourceUpdateModule* m = self.Get()) m->StartPlayLoadingImage(false);
          *pressed = true;
          if (UI_MessageBox_Manager::IsExist()) UI_MessageBox_Manager::GetInst()->CloseUI();
        },
        "", "", true, true, true);
    // There is no limit on the tries here, but each one needs a press, so a dead connection does
    // not cause a busy loop.
    auto again = engine::WaitUntil([pressed] { return *pressed; });
    co_await again;
  }
}

// A missing file returns before the maps are cleared, so the entries in memory stay. Later lines
// replace earlier ones, which suits a list that AddToFileTxtVerify extends by appending.
void ResourceUpdateModule::ReadFileTxtVerify() {
  auto text = Files::ReadText(inCache(DeliveryConst::kFilesVerifyTxt));
  if (!text) return;
  m_ABNameAndFileSizeList_Verify.clear();
  m_ABNameAndMD5List_Verify.clear();
  for (const std::string& raw : SplitText(*text, '\n')) {
    auto line = parseLine("ReadFileTxtVerify", raw, true);
    if (!line) continue;
    // A later line replaces the earlier one as a whole: after "a|10|d1" and "a|x|d2" the entry has
    // digest d2 and no size, not the outdated 10.
    if (line->size) m_ABNameAndFileSizeList_Verify[line->name] = *line->size;
    else m_ABNameAndFileSizeList_Verify.erase(line->name);
    // The digest can be read without a test because parseLine was called with digestRequired true.
    m_ABNameAndMD5List_Verify[line->name] = *line->digest;
  }
}

// Measures a cached file and hands over a "name|size|digest" line for files_verify.txt. A missing,
// refused or unreadable file is logged and adds no line.
void ResourceUpdateModule::AddToFileTxtVerify(const std::string& _sName) {
  std::string path = inCache(_sName);
  if (!Files::Exists(path)) {
    engine::LogError("AddToFileTxtVerify check file can't  find {0}", path);
    return;
  }
  std::string name = _sName;
  const std::string root = DPath_Url();
  // Removes the cache root wherever it occurs, leaving the relative name the lists use. The test
  // for an empty root is needed because find("") always succeeds, and the loop would never end.
  for (size_t at = name.find(root); !root.empty() && at != std::string::npos; at = name.find(root))
    name.erase(at, root.size());
  for (char& c : name)
    if (c == '\\') c = '/';
  if (!isListName(name)) {
    engine::LogError("[AddToFileTxtVerify]refused a name outside the cache: {}", name);
    return;
  }
  int64_t size = 0;
  std::string digest;
  try {
    digest = Lumbra::Util::md5file(path, size);
  } catch (const std::exception& e) {
    engine::LogError("[AddToFileTxtVerify]{}", e.what());
    return;
  }
  // A power loss must not leave a line whose file's bytes never reached the disk.
  AppendVerifyLineOnceOnDisk(_sName, name + "|" + std::to_string(size) + "|" + digest + "\n");
}

// Removes the names from the maps in memory, the waiting lines and the file. False means that the
// file could be neither rewritten nor deleted, so it may still vouch for these names.
bool ResourceUpdateModule::DropFromFileTxtVerify(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    m_ABNameAndMD5List_Verify.erase(name);
    m_ABNameAndFileSizeList_Verify.erase(name);
    ForgetMeasuredFile(name);
  }
  const std::set<std::string> drop(names.begin(), names.end());
  DropWaitingVerifyLines(drop);
  const std::string path = inCache(DeliveryConst::kFilesVerifyTxt);
  if (!Files::Exists(path)) return true;
  if (auto text = Files::ReadText(path)) {
    std::string kept;
    bool dropped = false;
    for (const std::string& line : SplitText(*text, '\n')) {
      // Compares the whole first field, so dropping "a/b" leaves "a/bc|..." alone. A line without
      // "|" is compared in full.
      if (drop.count(line.substr(0, line.find('|')))) dropped = true;
      else if (!line.empty()) kept += line + "\n";
    }
    // Renamed into place before the file it vouched for is replaced; its sync follows on the sync thread.
    if (!dropped ||
        WriteCacheFile(DeliveryConst::kFilesVerifyTxt, kept.data(), kept.size(), engine::FileSync::Deferred))
      return true;
  }
  // A list that cannot be kept true goes whole: every file is then measured again.
  engine::LogError("[DropFromFileTxtVerify]cannot rewrite {}; it is deleted", path);
  // The second test also accepts a failed delete if the file is no longer there.
  if (Files::Delete(path) || !Files::Exists(path)) return true;
  engine::LogError("[DropFromFileTxtVerify]cannot delete {}", path);
  return false;
}

// Starts the verify list as a copy of files.txt, from SPath_Url() or from the cache. Without
// _bIsOverWrite an existing list is kept, together with the lines appended to it.
void ResourceUpdateModule::CopyFilsTextToFilesTextVerity(bool _bIsOverWrite, bool _bFormSPath) {
  std::string target = inCache(DeliveryConst::kFilesVerifyTxt);
  if (!_bIsOverWrite && Files::Exists(target)) return;
  std::string source = _bFormSPath ? SPath_Url() + filsTextPathBase() : inCache(DeliveryConst::kFilesTxt);
  auto bytes = Files::ReadBytes(source);
  if (!bytes) return;
  // A failed copy leaves the old list (or none), so a later start copies again.
  if (!SaveBytesToFile(DeliveryConst::kFilesVerifyTxt, *bytes))
    engine::LogError("[CopyFilsTextToFilesTextVerity]cannot copy {} to {}", source, target);
}

// Goes from cheap to costly: name, existence, listing, size, and the digest last.
// hasCheckFileExist means the caller has already tested existence, so that step is left out.
ResourceUpdateModule::DPathABFileState ResourceUpdateModule::CheckDPathABFileState(const std::string& _sAbName,
                                                                                   bool isUseVerifyFiles,
                                                                                   bool withNewSuffix,
                                                                                   bool hasCheckFileExist) {
  if (!isListName(_sAbName)) {
    engine::LogError("[CheckDPathABFileState]refused a name outside the cache: {}", _sAbName);
    return DPathABFileState::FileNotExist;
  }
  std::string file = inCache(_sAbName);
  if (withNewSuffix) {
    // The existence test uses the plain name; size and digest below are those of the file with the
    // suffix.
    if (!hasCheckFileExist && !CachedFile(file, false).Size()) return DPathABFileState::FileNotExist;
    file += DeliveryConst::kNewSuffix;
  }
  auto listed = m_ABNameAndMD5List.find(_sAbName);
  auto verified = isUseVerifyFiles ? m_ABNameAndMD5List_Verify.find(_sAbName) : m_ABNameAndMD5List_Verify.end();
  const bool trusted = verified != m_ABNameAndMD5List_Verify.end();
  // Opens the file only if it is listed and has no verified digest, the case in which its content
  // will usually be read. For the others a stat is enough.
  CachedFile cached(file, listed != m_ABNameAndMD5List.end() && !trusted);
  if (!withNewSuffix && !hasCheckFileExist && !cached.Size()) return DPathABFileState::FileNotExist;
  if (listed == m_ABNameAndMD5List.end()) return DPathABFileState::MD5NotExit;
  const std::optional<int64_t> size = cached.Size();
  // An unknown size on either side does not count as a difference; the decision then falls to the
  // digest.
  auto sizeDiffers = [&](const std::map<std::string, int32_t>& sizes) {
    if (!size) return false;
    auto it = sizes.find(_sAbName);
    return it != sizes.end() && *size != it->second;
  };
  ResourceUpdateModule* self = GetInst();
  // Saves reading the file: if 120 bytes are listed and 80 are on disk, the digests need no
  // comparison. Without a module instance this shortcut is skipped.
  if (self && sizeDiffers(self->m_ABNameAndFileSizeList)) return DPathABFileState::ExistAndMD5Diff;
  // The recorded digest stands in for a measurement while the recorded size still fits. If 120 was
  // recorded and the file now has 80, the digest is taken from the file.
  const std::string digest =
      trusted && !sizeDiffers(m_ABNameAndFileSizeList_Verify) ? verified->second : cached.Digest();
  return listed->second == digest ? DPathABFileState::ExistAndMD5Same : DPathABFileState::ExistAndMD5Diff;
}

bool ResourceUpdateModule::CheckABFileExistAndMD5(const std::string& _sABName, bool isUseVerifyFiles,
                                                  bool withNewSuffix, bool hasCheckFileExist) {
  return CheckDPathABFileState(_sABName, isUseVerifyFiles, withNewSuffix, hasCheckFileExist) ==
         DPathABFileState::ExistAndMD5Same;
}

bool ResourceUpdateModule::CheckAssetBundleManifestFileMD5(bool isUseVerifyFiles) {
  // The manifest bundle is listed under the platform's name, so it goes through the same check as
  // other bundles.
  return CheckABFileExistAndMD5(m_PlatformName, isUseVerifyFiles, false, false);
}

bool ResourceUpdateModule::CheckDPathABFileExist(const std::string& _sAbName) {
  // Tests presence only, not content; a refused name counts as absent.
  return isListName(_sAbName) && Files::Exists(inCache(_sAbName));
}

// Forgets what files.txt said but leaves the verify maps. Until ReadFileTxt runs again,
// CheckDPathABFileState answers MD5NotExit for a file that is present.
void ResourceUpdateModule::ClearFileSizeDic() {
  m_ABNameAndFileSizeList.clear();
  m_ABNameAndMD5List.clear();
}

void ResourceUpdateModule::TryDownloadClientVersionFile() {
  // Both new states mean that the server is newer, yet keep which local copy had been the newer
  // one; other states stay as they are.
  if (m_ClientVersionType == ClientVersionNewType::DPathNew)
    m_ClientVersionType = ClientVersionNewType::ServerNew_DPath;
  else if (m_ClientVersionType == ClientVersionNewType::SPathNew)
    m_ClientVersionType = ClientVersionNewType::ServerNew_SPath;
  _downloader = std::make_shared<HttpDownloader>(std::vector<std::string>{m_Url});
  std::function<bool(const std::vector<uint8_t>&)> onBundle = [this](const std::vector<uint8_t>& bytes) {
    auto bundle = engine::AssetBundle::LoadFromMemory(bytes);
    if (!bundle) return false;
    std::vector<uint8_t> json;
    if (ReadClientJsonFromABFile(*bundle, json)) SaveClientVersionFileToDPathCache(json);
    bundle->Unload(true);
    // Set even when the bundle yields no client JSON, so whoever waits for this flag is not held
    // up.
    m_isClientFileDown = true;
    return true;
  };
  StartRoutine(DownloadAndWriteToFile("/" + m_PlatformName + "/" + DeliveryConst::kClientConfigBundle, onBundle));
}

void ResourceUpdateModule::SaveClientVersionFileToDPathCache(const std::vector<uint8_t>& bytes) {
  std::string path = DPath_Url() + m_PlatformName + "/" + DeliveryConst::kClientJsonFile + DeliveryConst::kNewSuffix;
  std::error_code ec;
  // A remove that returns false without an error means the file was already gone, so writing goes
  // on; only a real error gives up.
  if (std::filesystem::exists(path, ec) && !std::filesystem::remove(path, ec) && ec) {
    engine::LogError("Cannot delete file:{}", path);
    return;
  }
  WriteCacheFile(DeliveryConst::kClientJsonFile + std::string(DeliveryConst::kNewSuffix), bytes.data(), bytes.size(),
                 engine::FileSync::Deferred);
}

// The update module's first-run unzip (zip mode) and the package copy.
#include "delivery/DeliveryConst.h"
#include "delivery/launch/UI_ResUpdate_Panel_Update.h"
#include "delivery/update/ResourceUpdateModule.h"
#include "delivery/update/detail/ListText.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/TextFormat.h"
#include "engine/storage/Files.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/Storage.h"
#include "frame/AppFacade.h"
#include "frame/LuaManager.h"
#include "frame/ManagerName.h"
#include "frame/Util.h"
#include "services/StringConst.h"
#include "ui/UI_MessageBox_Manager.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
using engine::Files;
using list_text::ParseInt;
using list_text::SplitText;
using list_text::TrimRight;

std::string launcherText(int id) { return StringConst::GetText(id).value_or(""); }

constexpr int kCollectEvery = 1000;  // entries between two collections, at the end of a frame's quota

std::optional<int64_t> parseInt64(const std::string& s) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// The entry's name with "/" separators, or nothing (logged) when it would land outside the cache folder.
std::optional<std::string> entryName(const char* raw, const std::string& archive) {
  std::string name = raw ? raw : "";
  for (char& c : name)
    if (c == '\\') c = '/';
  std::string path = name;
  while (!path.empty() && path.back() == '/') path.pop_back();
  if (!engine::IsSafeRelativeName(path)) {
    engine::LogError("[UnZipABFilesToDPath]refused the entry \"{}\" of {}: it leaves the cache folder", name, archive);
    return std::nullopt;
  }
  return name;
}

// True when no part of `relative` below `root` is a link, so nothing written there can end up elsewhere.
bool staysBelow(const fs::path& root, const std::string& relative) {
  fs::path at = root;
  for (const fs::path& part : fs::path(relative)) {
    at /= part;
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(at, ec))) return false;
  }
  return true;
}

struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
struct DigestFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

std::string hex(const unsigned char* bytes, unsigned n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

// Copies one entry into `file` through `buffer`, measuring its digest; false (logged, nothing left under the
// file's name) on any read or write fault, a damaged entry included. An entry is exactly the size its header
// states: one that inflates past it is stopped there, one that ends short is refused, so the whole unzip
// writes at most the sum of its entries' stated sizes.
bool copyEntry(zip_t* archive, zip_uint64_t index, const std::string& file, std::vector<char>& buffer,
               std::string& digest, int64_t& size) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
    engine::LogError("[UnZipABFilesToDPath]{} is damaged: its entry states no size", file);
    return false;
  }
  const uint64_t stated = stat.size;
  std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive, index, 0));
  if (!entry) {
    engine::LogError("[UnZipABFilesToDPath]cannot read {}: {}", file, zip_strerror(archive));
    return false;
  }
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    engine::LogError("[UnZipABFilesToDPath]cannot write {}", file);
    return false;
  }
  std::unique_ptr<EVP_MD_CTX, DigestFree> md5(EVP_MD_CTX_new());
  bool ok = md5 && EVP_DigestInit_ex(md5.get(), EVP_md5(), nullptr);
  size = 0;
  while (ok) {
    // One byte past the stated size is enough to know the entry lies.
    const uint64_t room = stated - static_cast<uint64_t>(size) + 1;
    zip_int64_t n = zip_fread(entry.get(), buffer.data(), std::min<uint64_t>(buffer.size(), room));
    if (n < 0) {
      engine::LogError("[UnZipABFilesToDPath]{} is damaged: {}", file, zip_file_strerror(entry.get()));
      ok = false;
      break;
    }
    if (n == 0) {
      if (static_cast<uint64_t>(size) != stated) {
        engine::LogError("[UnZipABFilesToDPath]{} is damaged: {} bytes where its entry states {}", file, size, stated);
        ok = false;
      }
      break;
    }
    if (static_cast<uint64_t>(size + n) > stated) {
      engine::LogError("[UnZipABFilesToDPath]{} is damaged: it inflates past the {} bytes its entry states", file,
                       stated);
      ok = false;
      break;
    }
    for (zip_int64_t done = 0; ok && done < n;) {
      ssize_t w = ::write(fd, buffer.data() + done, static_cast<size_t>(n - done));
      if (w <= 0) ok = false;
      else done += w;
    }
    ok = ok && EVP_DigestUpdate(md5.get(), buffer.data(), static_cast<size_t>(n));
    size += n;
  }
  ok = ::close(fd) == 0 && ok;
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  ok = ok && EVP_DigestFinal_ex(md5.get(), out, &length);
  if (!ok) {
    engine::LogError("[UnZipABFilesToDPath]could not unpack {}", file);
    ::unlink(file.c_str());
    return false;
  }
  digest = hex(out, length);
  return true;
}

// Unpacks entry `index` of `archive` below `target`: a folder entry makes its folder, a file entry is copied
// and its measurement noted. False (logged) when the entry is refused or cannot be written.
bool unpackEntry(zip_t* archive, zip_uint64_t index, const std::string& zipName, const std::string& target,
                 std::vector<char>& buffer) {
  auto name = entryName(zip_get_name(archive, index, 0), zipName);
  if (!name) return false;
  size_t slash = name->rfind('/');
  std::string folder = slash == std::string::npos ? "" : name->substr(0, slash + 1);
  std::string file = slash == std::string::npos ? *name : name->substr(slash + 1);
  if (!staysBelow(target, folder + file)) {
    engine::LogError("[UnZipABFilesToDPath]refused the entry \"{}\" of {}: a link leads out of the cache folder", *name,
                     zipName);
    return false;
  }
  if (!folder.empty() && !Files::IsDirectory(target + folder) && !Files::CreateDirectories(target + folder)) {
    engine::LogError("[UnZipABFilesToDPath]cannot make the folder {}", target + folder);
    return false;
  }
  if (file.empty()) return true;
  std::string digest;
  int64_t written = 0;
  if (!copyEntry(archive, index, target + folder + file, buffer, digest, written)) return false;
  ResourceUpdateModule::NoteMeasuredFile(folder + file, written, digest);
  return true;
}

// The runtime's collection. Native objects here are freed as they go, so the script state's full collection
// is the one there is to ask for, as at a scene switch that collects; before the scripts start, none.
void collectGarbage() {
  if (auto* lua = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua)) lua->LuaGC();
}

engine::Preferences* prefs() {
  engine::Storage* storage = engine::Storage::Current();
  return storage ? &storage->Prefs() : nullptr;
}

}  // namespace

int ResourceUpdateModule::unzipFileCnt = 0;

void ResourceUpdateModule::ReadZipInfoFile(const std::string& text, int& count, int64_t& size,
                                           std::vector<std::string>& names) {
  count = 0;
  size = 0;
  std::vector<std::string> lines = SplitText(text, '\n');
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = TrimRight(lines[i]);
    if (i == 0) {
      auto parsed = ParseInt(line);
      if (!parsed) engine::LogError("Read zipInfoFile Error 0");
      count = parsed.value_or(0);
      if (count == 0) return;
    } else if (i == 1) {
      auto parsed = parseInt64(line);
      if (!parsed) engine::LogError("Read zipInfoFile Error 1");
      size = parsed.value_or(0);
    } else if (!line.empty()) {
      names.push_back(line);
    }
  }
}

engine::Routine ResourceUpdateModule::UnZipAllFilesToDPath() {
  auto whole = std::make_shared<bool>(true);
  co_await UnZipABFilesToDPath(whole);
  if (UI_ResUpdate_Panel_Update* screen = UICtrl()) screen->SetProcessBar(1);
  // Only a whole unpack may end the first run: otherwise the next start unpacks again.
  if (*whole) {
    SaveVersionCode();
    SaveMeasuredFilesVerify();
  } else {
    engine::LogError("[UnZipAllFilesToDPath]the unzip did not finish; the next start unpacks again");
  }
  m_UnZipABFilesOk = true;
}

engine::Routine ResourceUpdateModule::UnZipABFilesToDPath(std::shared_ptr<bool> ok) {
  ChangeUIState(UIResUpdateStateEnum::FirstRunUnzip);
  const std::string root = SPath_Url() + m_PlatformName;
  int count = 0;
  int64_t size = 0;
  std::vector<std::string> names;
  auto info = Files::ReadText(root + "/" + DeliveryConst::kZipInfoTxt);
  if (!info) {
    engine::LogError("[UnZipABFilesToDPath]cannot read {}/{}", root, DeliveryConst::kZipInfoTxt);
    *ok = false;
    co_return;
  }
  ReadZipInfoFile(*info, count, size, names);
  if (count == 1) SetIsMiniClient(true);
  std::string target = DPath_Url_WithPlatformName();
  if (target.empty()) target = fs::current_path().string();
  if (!target.ends_with("/")) target += "/";
  Files::CreateDirectories(target);
  // The first run lists what it measures while writing; a list from before would vouch for bytes it replaces.
  m_ABNameAndMD5List_Verify.clear();
  m_ABNameAndFileSizeList_Verify.clear();
  const std::string oldList = target + DeliveryConst::kFilesVerifyTxt;
  if (Files::Exists(oldList) && !Files::Delete(oldList)) {
    engine::LogError("[UnZipABFilesToDPath]cannot delete the earlier {}", oldList);
    *ok = false;
    co_return;
  }
  unzipFileCnt = 0;
  std::vector<char> buffer(BufferSize);

  for (const std::string& zipName : names) {
    std::string archivePath = root + "/" + zipName;
    if (!engine::IsSafeRelativeName(zipName) || !Files::Exists(archivePath)) {
      engine::LogError("[UnZipABFilesToDPath]the package has no archive {}", zipName);
      SetUIText("", "", "");
      PausePlayLoadingImage();
      UI_MessageBox_Manager::GetInst()->ShowMessageBox_OK(
          "", launcherText(208), [] {}, "", "", true, true, true);
      *ok = false;
      co_return;
    }
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(archivePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
      engine::LogError("[UnZipABFilesToDPath]{} is no readable archive (libzip error {})", zipName, error);
      *ok = false;
      co_return;
    }
    const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
    int thisFrame = 0;
    for (zip_int64_t index = 0; index < entries; ++index) {
      ++unzipFileCnt;
      if (!unpackEntry(archive.get(), static_cast<zip_uint64_t>(index), zipName, target, buffer)) *ok = false;
      if (++thisFrame < m_OneFrameZipNum) continue;
      // A frame's quota is done: show the progress and give the screen its frame.
      float share = count > 0 ? static_cast<float>(unzipFileCnt) / static_cast<float>(count) : 0.f;
      SetUIText(launcherText(206), engine::FormatTextOf("{0:F2}%", share * 100.0).value_or(""), "");
      if (UI_ResUpdate_Panel_Update* screen = UICtrl()) screen->SetProcessBar(share);
      if (unzipFileCnt % kCollectEvery == 0) collectGarbage();
      co_await engine::NextFrame();
      thisFrame = 0;
    }
  }
}

engine::Routine ResourceUpdateModule::DecryptAllFilesToDPath() {
  const std::string root = SPath_Url() + m_PlatformName;
  std::vector<std::string> files = Files::ListFiles(root);
  if (files.empty()) co_return;
  SetUIText(launcherText(206), "", "");
  if (UI_ResUpdate_Panel_Update* screen = UICtrl()) screen->SetProcessBarShow(true, true);
  for (size_t i = 0; i < files.size(); ++i) {
    std::string name = fs::path(files[i]).filename().string();
    if (Files::Exists(DPath_Url_WithPlatformNameWithBackSlant() + name)) continue;
    co_await engine::NextFrame();
    auto bytes = Files::ReadBytes(files[i]);
    if (!bytes) {
      engine::LogError("[DecryptAllFilesToDPath]cannot read {}", files[i]);
      continue;
    }
    SaveBytesToFile(name, Lumbra::Util::EncryptBuff(*bytes, Lumbra::Util::ClientCode()));
    if (UI_ResUpdate_Panel_Update* screen = UICtrl())
      screen->SetProcessBar(static_cast<float>(i) / static_cast<float>(files.size()));
  }
  if (engine::Preferences* p = prefs()) {
    p->SetInt(DeliveryConst::kPrefDecryptFinish, 1);
    p->Save();
  }
  if (UI_ResUpdate_Panel_Update* screen = UICtrl()) screen->SetProcessBar(1);
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset =
    engine::ProcessState::OnReset([] { ResourceUpdateModule::unzipFileCnt = 0; });
}  // namespace

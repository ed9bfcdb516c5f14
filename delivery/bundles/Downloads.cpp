// The bundle loader's download queue: bundle files from the patch source into the cache.
#include "delivery/DeliveryConst.h"
#include "delivery/bundles/AssetBundleModule.h"
#include "delivery/update/ResourceUpdateModule.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/web/WebRequest.h"
#include "services/StringConst.h"
#include "ui/UI_MessageBox_Manager.h"

#include <typeinfo>

namespace {

constexpr int kRetries = 4;  // a count above this ends the re-requests

std::string& baseUrl() {
  static std::string url;
  return url;
}

}  // namespace

// --- AssetBundleDownload

AssetBundleDownload::AssetBundleDownload(std::string _sAssetBundleName, DownloadCallBack _kCallBack,
                                         AssetBundleLoadCallBack _kLoadCallBack)
    : name(std::move(_sAssetBundleName)), m_Url(AssetBundleModule::BaseDownloadingURL() + name) {
  // The request goes out from the constructor, so SetSourceAssetBundleURL must have run before.
  // m_Url is built from the member name, not from the moved-from parameter, so name has to be
  // declared before m_Url in the class.
  AddCallBack(std::move(_kCallBack), std::move(_kLoadCallBack));
  Request();
}

AssetBundleDownload::~AssetBundleDownload() = default;

void AssetBundleDownload::AddCallBack(DownloadCallBack _kCallBack, AssetBundleLoadCallBack _kLoadCallBack) {
  if (_kCallBack) m_kCallBack.push_back(std::move(_kCallBack));
  m_kLoadCallBack.Add(std::move(_kLoadCallBack));
}

// Starts the transfer anew and forgets the former check result, because Error keeps its verdict
// for as long as m_bChecked is set.
void AssetBundleDownload::Request() {
  m_download = engine::WebRequest::Get(m_Url);
  m_bChecked = false;
  m_sCheckError.clear();
  // A body longer than the listed size is cut off early instead of filling memory.
  if (ResourceUpdateModule* update = ResourceUpdateModule::GetInst()) {
    const auto& sizes = update->ABNameAndFileSizeList();
    // A negative listed size sets no limit, as the cast to unsigned would turn it into a huge
    // number.
    if (auto it = sizes.find(name); it != sizes.end() && it->second >= 0)
      m_download->SetExpectedSize(static_cast<uint64_t>(it->second));
  }
  m_download->Send();
}

// To be asked once the transfer has ended, as IsDone does. A transport error is returned first;
// otherwise the body is checked against the listed size and then the listed MD5, and an empty
// string means that it matched. A name missing from either list fails. The verdict is kept per
// request, so IsDone and OnFinish together hash the bytes only once.
std::string AssetBundleDownload::Error() {
  if (!m_download->Error().empty()) return m_download->Error();
  if (m_bChecked) return m_sCheckError;
  m_bChecked = true;
  const std::vector<uint8_t>& bytes = m_download->Data();
  ResourceUpdateModule* update = ResourceUpdateModule::GetInst();
  const auto& digests = ResourceUpdateModule::m_ABNameAndMD5List;
  auto digest = digests.find(name);
  if (!update || digest == digests.end()) {
    m_sCheckError = "no digest of " + name + " in files.txt";
    return m_sCheckError;
  }
  const auto& sizes = update->ABNameAndFileSizeList();
  auto size = sizes.find(name);
  if (size == sizes.end() || static_cast<int64_t>(bytes.size()) != size->second) {
    m_sCheckError = "size " + std::to_string(bytes.size()) + " of " + name + " differs from files.txt";
    return m_sCheckError;
  }
  std::string actual = engine::Hash128::Md5(bytes.data(), bytes.size()).ToString();
  if (actual != digest->second) {
    m_sCheckError = "MD5 " + actual + " of " + name + " differs from files.txt";
    return m_sCheckError;
  }
  // Set only after all checks have passed; OnFinish gives this digest to NoteMeasuredFile without
  // hashing again.
  m_sDigest = actual;
  return m_sCheckError;
}

// A failed transfer is sent again from here. With the count starting at 0, failures at counts 0 to
// 4 each start a new request, so up to five follow the first one. At count 5 the result is true
// with the error still set, and OnFinish then reports the failure.
bool AssetBundleDownload::IsDone() {
  if (!m_download->IsDone()) return false;
  std::string error = Error();
  if (error.empty()) return true;
  engine::LogWarning("[AssetBundleLoad]" + error + ",retry:" + std::to_string(m_iRetryCount));
  if (m_iRetryCount > kRetries) return true;
  Request();
  ++m_iRetryCount;
  return false;
}

bool AssetBundleDownload::OnFinish() {
  std::string error = Error();
  if (!error.empty()) {
    engine::LogWarning("[AssetBundleLoad]" + error);
    // The count starts over so that the next round has its full set of retries: once the message
    // box is confirmed, IsDone meets the same error at count 0 and sends the request again.
    m_iRetryCount = 0;
    return false;
  }
  const std::vector<uint8_t>& bytes = m_download->Data();
  if (name == ResourceUpdateModule::m_PlatformName) {
    // The server's manifest takes the cached one's name at the commit: the cached one's line goes now.
    std::string file;
    if (!ResourceUpdateModule::DropFromFileTxtVerify({name}) ||
        !ResourceUpdateModule::SaveNetAssetBundleManifestToCache(bytes, file))
      return false;
    if (file.empty()) {
      // This mode keeps no server manifest: there is nothing the loader could read it back from.
      engine::LogError("[AssetBundleLoad]the downloaded manifest is not kept in this mode: " + name);
      return true;
    }
    // The waiting load callbacks are packed into one, which travels with the stored file through
    // the download callback into LoadAssetBundle and is answered with the loaded bundle.
    CallBackList<LoadedAB*> loads = std::move(m_kLoadCallBack);
    AssetBundleLoadCallBack load = [loads](LoadedAB* lab) { loads(lab); };
    for (const DownloadCallBack& cb : m_kCallBack) cb(file, "", LoadedABType::RESIDENT, load);
    return true;
  }
  // One sync for the whole patch, before anything claims these files (the verify list, the commit).
  if (!ResourceUpdateModule::SaveBytesToFile(name, bytes, engine::FileSync::Deferred)) return false;
  // Only a file that holds the checked bytes is noted as measured.
  ResourceUpdateModule::NoteMeasuredFile(name, static_cast<int64_t>(bytes.size()), m_sDigest);
  return true;
}

// Afterwards m_download is null. GetProgress allows for that and returns 0, but IsDone, Error and
// OnFinish use the pointer untested and must not be called until Request has run again.
void AssetBundleDownload::Clear() {
  if (m_download) m_download->Abort();
  m_download.reset();
}

float AssetBundleDownload::GetProgress() const { return m_download ? m_download->DownloadProgress() : 0.f; }

// --- the module's queue

void AssetBundleModule::SetSourceAssetBundleURL(const std::string& absolutePath) {
  std::string url = absolutePath;
  if (url.starts_with("/")) url = "file://" + url;
  if (!url.ends_with("/")) url += "/";
  baseUrl() = url + ResourceUpdateModule::m_PlatformName + "/";
}

const std::string& AssetBundleModule::BaseDownloadingURL() { return baseUrl(); }

void AssetBundleModule::DownLoadAssetBundle(const std::string& _sAssetBundleName, AssetBundleLoadCallBack _kCallBack) {
  DownloadCallBack load = [this](const std::string& file, const std::string& deps, LoadedABType type,
                                 AssetBundleLoadCallBack cb) { LoadAssetBundle(file, deps, type, std::move(cb)); };
  // A name already queued gets only the further load callback. The download callback that calls
  // LoadAssetBundle was set by the first request, and adding it again would load the stored file
  // twice.
  if (AssetBundleDownload* pending = m_kDownLoadList.Find(_sAssetBundleName)) {
    pending->AddCallBack(nullptr, std::move(_kCallBack));
    return;
  }
  m_kDownLoadList.Put(_sAssetBundleName,
                      std::make_shared<AssetBundleDownload>(_sAssetBundleName, load, std::move(_kCallBack)));
}

bool AssetBundleModule::IsInDownLoadList(const std::string& _sAssetBundleName) const {
  return m_kDownLoadList.Find(_sAssetBundleName) == nullptr;
}

float AssetBundleModule::GetDownLoadFileInfo(const std::string& _sAssetBundleName) const {
  AssetBundleDownload* pending = m_kDownLoadList.Find(_sAssetBundleName);
  return pending ? pending->GetProgress() : 0.f;
}

void AssetBundleModule::UpdateDownload() {
  if (m_kDownLoadList.Empty()) return;
  // While the error flag is set no download is looked at; confirming the message box clears it and
  // lets the queue go on.
  if (m_bIsError) {
    ResourceUpdateModule* update = ResourceUpdateModule::GetInst();
    if (update) update->PausePlayLoadingImage();
    // The box may be confirmed after this module is gone, so the handler keeps a Ref and tests it
    // instead of capturing this.
    engine::Ref<AssetBundleModule> self(this);
    UI_MessageBox_Manager::GetInst()->ShowMessageBox_OK(
        "", StringConst::GetText(108).value_or(""),
        [self] {
          if (UI_MessageBox_Manager::IsExist()) UI_MessageBox_Manager::GetInst()->CloseUI();
          if (ResourceUpdateModule* m = ResourceUpdateModule::GetInst()) m->StartPlayLoadingImage(false);
          if (AssetBundleModule* module = self.Get()) module->m_bIsError = false;
        },
        "", "", true, true, true);
    return;
  }
  std::vector<std::string> finished;
  for (const std::string& name : m_kDownLoadList.Keys()) {
    AssetBundleDownload* download = m_kDownLoadList.Find(name);
    if (!download || !download->IsDone()) continue;
    bool ok = false;
    try {
      ok = download->OnFinish();
    } catch (const std::exception& e) {
      // A throwing finish may not have stored the bytes: it counts as failed.
      engine::LogError("[AssetBundleDownload]" + name + ":" + e.what());
      engine::LogError(std::string("exception type: ") + typeid(e).name());
    }
    if (!ok) {
      // The failed download stays in the queue for another try and ends this pass. Those that
      // finished before it are still taken out below.
      m_bIsError = true;
      break;
    }
    finished.push_back(name);
  }
  for (const std::string& name : finished) m_kDownLoadList.Take(name);
}

void AssetBundleModule::OnLoadManifestAsset(LoadedAB* lab) {
  auto* manifest = lab && lab->m_kBundle
                       ? lab->m_kBundle->LoadAsset<engine::AssetBundleManifest>(engine::AssetBundleManifest::kAssetName)
                       : nullptr;
  // Without a manifest in the bundle the one in use stays as it was. Otherwise the module gets a
  // manifest object of its own, built from the entries just read.
  if (!manifest) {
    engine::LogError("[OnLoadManifestAsset]the downloaded manifest bundle holds no manifest");
    return;
  }
  SetAssetBundleManifestObject(std::make_shared<engine::AssetBundleManifest>(manifest->Entries()));
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] { baseUrl().clear(); });
}  // namespace

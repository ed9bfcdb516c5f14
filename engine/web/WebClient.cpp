/*
 * Drives the running web requests over one libcurl multi handle, from a hook at the start of each
 * frame or by calls of the owner. A request adds itself when sent; a poll then lets libcurl move
 * data, which calls back into the requests, and afterwards finishes those that ended and fails
 * those that stalled. Finishing or failing leads back into Remove, so the running set changes
 * while a poll or the destructor works through its requests. Clients stand in a global list whose
 * last entry is the one new requests use.
 */
#include "engine/web/WebClient.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/web/WebRequest.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <mutex>
#include <unordered_set>
#include <vector>

namespace engine {

namespace {

// Live clients in construction order; the last one is current.
std::vector<WebClient*> g_clients;

// The caller owns the certificates returned; a file that cannot be opened gives none.
std::vector<X509*> ReadCertificates(const std::string& path) {
  std::vector<X509*> out;
  BIO* bio = BIO_new_file(path.c_str(), "r");
  if (!bio) return out;
  while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) out.push_back(cert);
  BIO_free(bio);
  ERR_clear_error();  // the loop ends on an end-of-file error
  return out;
}

}  // namespace

struct WebClient::State {
  WebSettings settings;
  CURLM* multi = nullptr;
  Engine* engine = nullptr;
  int hookId = 0;
  std::vector<X509*> anchors;
  // Not owned. A request is in here just while its handle is in the multi handle; Add and Remove
  // keep the two in step.
  std::unordered_set<WebRequest*> running;
  std::vector<WebRequest*> stalled;  // kept, so a poll reuses its storage
};

WebClient::WebClient(Engine& engine, WebSettings settings) : WebClient(std::move(settings)) {
  state_->engine = &engine;
  // The hook holds this client's address, so the destructor must take it out again.
  state_->hookId = engine.AddFrameStartHook([this] { Poll(state_->settings.frameWaitMs); });
}

WebClient::WebClient(WebSettings settings) : state_(std::make_unique<State>()) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  state_->settings = std::move(settings);
  state_->multi = curl_multi_init();
  if (!state_->settings.extraCaBundle.empty()) {
    state_->anchors = ReadCertificates(state_->settings.extraCaBundle);
    if (state_->anchors.empty())
      LogError("[WebClient] no certificate could be read from the CA bundle {}", state_->settings.extraCaBundle);
  }
  g_clients.push_back(this);
}

WebClient::~WebClient() {
  // A copy, since failing a request erases it from the set. This comes before the multi handle
  // goes, as the easy handles must leave it first.
  std::vector<WebRequest*> running(state_->running.begin(), state_->running.end());
  for (WebRequest* request : running) request->Fail("Web client closed");
  if (state_->engine) state_->engine->RemoveFrameStartHook(state_->hookId);
  if (state_->multi) curl_multi_cleanup(state_->multi);
  for (X509* cert : state_->anchors) X509_free(cert);
  // Erased by value: clients need not end in the reverse order of their construction.
  std::erase(g_clients, this);
}

WebClient* WebClient::Current() { return g_clients.empty() ? nullptr : g_clients.back(); }

const WebSettings& WebClient::Settings() const { return state_->settings; }

size_t WebClient::RunningCount() const { return state_->running.size(); }

bool WebClient::Add(WebRequest& request) {
  if (!state_->multi) return false;
  if (curl_multi_add_handle(state_->multi, static_cast<CURL*>(request.Handle())) != CURLM_OK) return false;
  state_->running.insert(&request);
  return true;
}

void WebClient::Remove(WebRequest& request) {
  // A request that failed before it was added gets here as well and is ignored.
  if (!state_->running.erase(&request)) return;
  curl_multi_remove_handle(state_->multi, static_cast<CURL*>(request.Handle()));
}

void WebClient::AddTrust(void* sslContext) const {
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  // The store takes a reference of its own, so the anchors stay owned by the client and serve
  // every later context.
  for (X509* cert : state_->anchors) X509_STORE_add_cert(store, cert);
  ERR_clear_error();  // a certificate already in the store is reported, and harmless
}

void WebClient::Poll(int waitMs) {
  if (state_->running.empty()) return;
  if (waitMs > 0) curl_multi_poll(state_->multi, nullptr, 0, waitMs, nullptr);
  int stillRunning = 0;
  curl_multi_perform(state_->multi, &stillRunning);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(state_->multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    WebRequest* request = nullptr;
    // The pointer Send stored in the handle leads back to the request.
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &request);
    // The result is read before the call, because Finish frees the handle the message belongs to.
    if (request && state_->running.count(request)) request->Finish(message->data.result);
  }
  // Failing a request takes it out of the running set: collect first (nothing is allocated while none stalls).
  std::vector<WebRequest*>& stalled = state_->stalled;
  stalled.clear();
  // Stalls are judged after the finished transfers are gone, so one that completed in this poll is
  // not failed for having been slow.
  const auto now = StallWatch::Clock::now();
  for (WebRequest* request : state_->running)
    if (request->Stalled(now)) stalled.push_back(request);
  for (WebRequest* request : stalled)
    if (state_->running.count(request)) request->Fail(request->stall_.Error());
}

}  // namespace engine

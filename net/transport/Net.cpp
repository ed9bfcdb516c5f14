/*
 * Runs the client's connection: Open creates a client, Connect keys and connects it, Send numbers
 * outgoing messages, and Update drains and dispatches incoming packets. Each received packet
 * supplies the acknowledgement for later sends and trims the retransmit queue. During a
 * re-verification, ResetSeqAndWaitRestore starts holding new messages, the next received packet
 * restores the sequence number, and RetransCmd sends the queue and then the held messages.
 */
#include "net/transport/Net.h"

#include "delivery/DeliveryConst.h"
#include "delivery/config/Client.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "net/protocol/PacketHandlerFactory.h"
#include "net/protocol/ProtobufSerializer.h"
#include "net/transport/TcpClient.h"
#include "net/transport/TcpClientConnector.h"
#include "net/transport/TcpClientHeartBeat.h"

#include <charconv>
#include <exception>
#include <random>

namespace {

engine::Ref<Net>& instance() {
  static engine::Ref<Net> _instance;
  return _instance;
}

// Whether a queued packet numbered `q` is covered by the acknowledgement `a`, across the 16-bit wrap.
bool Acknowledged(uint16_t q, uint16_t a) {
  // The first test accepts an acknowledgement up to 32767 ahead, the second one that has wrapped.
  // For q = 65530 and a = 5, diff is -65525 and the packet is covered; for q = 6 and a = 5, diff
  // is -1 and it is not.
  int diff = static_cast<int>(a) - static_cast<int>(q);
  return (diff >= 0 && diff < 32768) || -diff >= 32768;
}

}  // namespace

int NetEvent::Add(std::function<void()> callback) {
  callbacks_.emplace_back(next_, std::move(callback));
  return next_++;
}

void NetEvent::Remove(int id) {
  std::erase_if(callbacks_, [id](const auto& c) { return c.first == id; });
}

void NetEvent::Invoke() {
  // Iterates over a copy, so callbacks may change the list. One removed meanwhile is still called
  // this round; one added waits for the next.
  auto callbacks = callbacks_;
  for (auto& [id, callback] : callbacks) callback();
}

Net* Net::Instance() {
  if (Net* net = instance().Get()) return net;
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) return nullptr;
  Net* net = engine->FindObjectOfType<Net>(true);
  if (!net) {
    engine::GameObject* object = engine->CreateObject("Net");
    engine->DontDestroyOnLoad(object);
    net = object->AddComponent<Net>();
  }
  instance() = net;
  return net;
}

void Net::Awake() { _cipher = Client::NetKey; }

void Net::OnDestroy() { Close(); }

engine::Routine Net::Open(std::shared_ptr<std::vector<std::string>> urls) {
  if (!urls) co_return;
  std::vector<std::string>& list = *urls;
  static std::mt19937 random{std::random_device{}()};
  // Swaps each position with a random one from there to the end. Writing i + 1 < size keeps an
  // empty list from wrapping below zero.
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    std::uniform_int_distribution<size_t> pick(i, list.size() - 1);
    std::swap(list[i], list[pick(random)]);
  }
  // The coroutine suspends during each attempt, and the caller shares the list and could change it
  // meanwhile, so the loop uses a copy.
  const std::vector<std::string> order = list;
  for (const std::string& entry : order) {
    engine::Log("服务器[{0}]连接中...", entry);
    size_t colon = entry.rfind(':');
    int port = 0;
    const char* end = entry.data() + entry.size();
    // Parsing has to stop exactly at the end of the entry, so "host:80x" is skipped, as is
    // "host:".
    if (colon == std::string::npos || colon + 1 == entry.size() ||
        std::from_chars(entry.data() + colon + 1, end, port).ptr != end) {
      engine::LogError("[Net] server address \"{}\" is not host:port; skipped", entry);
      continue;
    }
    co_await Open(entry.substr(0, colon), port);
    if (Connected) co_return;
  }
}

engine::Routine Net::Open(std::string host, int port) {
  // Close also empties the retransmit queue and zeroes the counters, so packets queued for the old
  // client are not resent to the new server.
  if (_client) Close();
  // A new connection is never a re-verification's: nothing given from now on waits for a retransmission.
  _hold = false;
  _held.clear();
  _client = std::make_shared<TcpClient>(std::move(host), port, true);
  co_await Connect();
}

engine::Routine Net::Connect() {
  // This copy keeps the client alive for the connector, which works on a reference to it, even if
  // Close resets _client during the wait.
  std::shared_ptr<TcpClient> client = _client;
  if (!client) co_return;
  client->Close();
  if (_cipher.size() != DeliveryConst::kNetKeyLength) {
    engine::LogError("[Net] no valid {}-byte cipher key configured: not connecting to {}:{}",
                     DeliveryConst::kNetKeyLength, client->Host(), client->Port());
    Connected = false;
    co_return;
  }
  client->SetKey(_cipher);
  TcpClientConnector connector(*client);
  co_await connector.Connect();
  // A Close or a new Open while connecting has replaced this client; its outcome no longer counts.
  if (_client == client) Connected = connector.Connected;
}

void Net::Close() {
  if (!_client) return;
  _client->Close();
  _client.reset();
  if (_client_heartbeat) {
    _client_heartbeat->Close();
    _client_heartbeat.reset();
  }
  _snd_queue.clear();
  _hold = false;
  _held.clear();
  _seq = 0;
  _ack = 0;
  // CheckClientClose returns early on false, so this ending raises no event. Disconnect leaves the
  // flag set, and the next check raises it.
  Connected = false;
}

void Net::Disconnect() {
  if (_client) _client->Close();
}

void Net::CloseClientSocket() {
  if (_client) _client->Close();
}

void Net::Send(uint16_t msgid, const google::protobuf::MessageLite& msg, bool retrans) {
  std::optional<Bytes> body = ProtobufSerializer::Serialize(msg);
  if (!body) return;
  PacketData packet(PacketHead(msgid, 1, _ack), std::move(*body));
  // Numbered now, a message given between the re-verification's reply and the retransmission would go out
  // before the packets the server is missing, and one kept for retransmission would go out again with them.
  if (_hold && !_use_reverifying_seq) {
    _held.push_back({std::move(packet), retrans});
    return;
  }
  // A packet that can never be framed would be refused again at every retransmission.
  bool sent = _use_reverifying_seq ? Send(packet.ToArray()) : SendNumbered(packet);
  if (sent && retrans) _snd_queue.push_back(std::move(packet));
}

bool Net::Send(std::span<const uint8_t> data) {
  if (_client_heartbeat) _client_heartbeat->OnSendPacket();
  // Having no client counts as sent, so Send still queues a message with retransmission for a
  // later RetransCmd.
  return !_client || _client->Send(data);
}

bool Net::SendNumbered(PacketData& packet) {
  // After 65535 the number wraps to 0, which Acknowledged allows for.
  packet._head._seq = ++_seq;
  packet._head._ack = _ack;
  return Send(packet.ToArray());
}

void Net::ResetSeqAndWaitRestore() {
  _seq_restore_wait = true;
  _hold = true;
  std::erase_if(_held, [](const Held& held) { return !held.retrans; });
}

void Net::RetransCmd() {
  _hold = false;
  // Numbers follow the restored _seq: at 20, three queued packets become 21 to 23 and the first
  // held message 24.
  for (PacketData& packet : _snd_queue) SendNumbered(packet);
  std::deque<Held> held = std::move(_held);
  // A moved-from deque has unspecified contents, so it is emptied explicitly.
  _held.clear();
  for (Held& h : held)
    if (SendNumbered(h.packet) && h.retrans) _snd_queue.push_back(std::move(h.packet));
}

void Net::StartHeartBeat() {
  CloseHeartBeat();
  _client_heartbeat = std::make_shared<TcpClientHeartBeat>(*this);
  StartRoutine(_client_heartbeat->Start());
}

void Net::CloseHeartBeat() {
  if (!_client_heartbeat) return;
  _client_heartbeat->Close();
  _client_heartbeat.reset();
}

void Net::OnRecvPacket(const PacketData& packet) {
  // The numbers are settled before the dispatch below, because a handler may send at once and
  // would use them.
  if (_seq_restore_wait) {
    _seq = packet._head._ack;
    _seq_restore_wait = false;
  }
  _ack = packet._head._seq;
  // Trimming starts at the oldest packet and stops at the first one not covered: with 10 to 13
  // queued, acknowledging 12 leaves 13.
  const uint16_t a = packet._head._ack;
  while (!_snd_queue.empty() && Acknowledged(_snd_queue.front()._head._seq, a)) _snd_queue.pop_front();
  PacketHandlerFactory::Process(packet._head._id, packet._body);
}

void Net::Update() {
  if (!_client) return;
  while (auto bytes = _client->DequeuePacket()) {
    if (_client_heartbeat) _client_heartbeat->OnRecvPacket();
    std::optional<PacketData> packet = PacketData::FromBytes(*bytes);
    if (!packet) {
      engine::LogError("[Net] dropped a packet of {} bytes: shorter than its head", bytes->size());
      // Ends this frame's drain only; packets still waiting are taken next frame, and the
      // disconnect check below still runs.
      break;
    }
    try {
      OnRecvPacket(*packet);
    } catch (const std::exception& e) {
      engine::LogError("[Net] handling message {} failed: {}", packet->_head._id, e.what());
      break;
    }
    // A handler may have called Close, and the loop condition would then dereference a null
    // client.
    if (!_client) break;
  }
  CheckClientClose();
}

void Net::CheckClientClose() {
  if (!Connected || (_client && _client->Connected())) return;
  // Cleared before the event, so it is raised once per loss and a value set by a subscriber is not
  // overwritten.
  Connected = false;
  OnDisconnect();
}

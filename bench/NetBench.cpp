// The connection codec and receive path, each side by side with a baseline doing the same work on the same
// bytes in the same run: our time per frame, the baseline's, and the ratio (baseline time / our time, so
// above 1 means faster than the baseline).
//   pack + unpack: TcpClient::PackPacket, DecryptPrefix and UnpackPacket against RC4 and zlib with streams
//                  that are reset, not rebuilt, per packet;
//   receive:       the client's receive thread and queue, drained by the owner, against a plain blocking
//                  socket reader that deciphers, cuts, inflates (the same inflater) and queues.
#include "engine/core/Log.h"
#include "net/transport/PacketData.h"
#include "net/transport/RC4.h"
#include "net/transport/TcpClient.h"

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

const uint8_t kKey[8] = {'T', 'r', 'i', 'v', 'v', 'e', 't', 's'};

Bytes Packet(size_t bodySize) {
  std::mt19937 rng(bodySize);
  Bytes body(bodySize);
  // Text-like bodies: compressible, as script buffers are.
  for (auto& b : body) b = static_cast<uint8_t>('a' + rng() % 16);
  return PacketData(PacketHead(101, 1, 0), std::move(body)).ToArray();
}

template <class Work>
double Seconds(Work&& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(benchmark::State& state, double ours, double baseline, double frames) {
  state.counters["ours_ns/frame"] = ours * 1e9 / frames;
  state.counters["baseline_ns/frame"] = baseline * 1e9 / frames;
  state.counters["ratio"] = baseline / ours;
}

// RC4 and zlib alone, streams kept and reset per packet: deflate and encipher, decipher and inflate. Like the
// wire, a frame is a 4-byte length in front of the payload, and both are enciphered.
class Rc4Zlib {
 public:
  explicit Rc4Zlib(size_t packetSize) : zipped_(compressBound(static_cast<uLong>(packetSize))), back_(packetSize) {
    enc_.SetKey(kKey);
    dec_.SetKey(kKey);
    deflateInit(&deflater_, Z_DEFAULT_COMPRESSION);
    inflateInit(&inflater_);
  }
  ~Rc4Zlib() {
    deflateEnd(&deflater_);
    inflateEnd(&inflater_);
  }
  void RoundTrip(const Bytes& packet) {
    const bool zip = packet.size() > TcpClient::PACKET_ZIP_MIN;
    if (zip) {
      deflateReset(&deflater_);
      deflater_.next_in = const_cast<Bytef*>(packet.data());
      deflater_.avail_in = static_cast<uInt>(packet.size());
      deflater_.next_out = zipped_.data();
      deflater_.avail_out = static_cast<uInt>(zipped_.size());
      deflate(&deflater_, Z_FINISH);
    }
    const uint8_t* body = zip ? zipped_.data() : packet.data();
    const uint32_t length = static_cast<uint32_t>(zip ? deflater_.total_out : packet.size());
    work_.resize(kPrefix + length);
    std::memcpy(work_.data(), &length, kPrefix);
    std::memcpy(work_.data() + kPrefix, body, length);
    enc_.Crypt(work_.data(), 0, work_.size());
    dec_.Crypt(work_.data(), 0, work_.size());
    if (zip) {
      inflateReset(&inflater_);
      inflater_.next_in = work_.data() + kPrefix;
      inflater_.avail_in = length;
      inflater_.next_out = back_.data();
      inflater_.avail_out = static_cast<uInt>(back_.size());
      inflate(&inflater_, Z_FINISH);
    }
    benchmark::DoNotOptimize(back_.data());
  }

 private:
  static constexpr size_t kPrefix = 4;
  RC4 enc_, dec_;
  z_stream deflater_{}, inflater_{};
  Bytes zipped_, work_, back_;
};

constexpr int kCodecFrames = 20000;

void BM_PackUnpack(benchmark::State& state) {
  engine::Logger::SetConsole(false);
  const Bytes packet = Packet(static_cast<size_t>(state.range(0)) - PacketHead::Length);
  TcpClient sender("127.0.0.1", 0, true), receiver("127.0.0.1", 0, true);
  sender.SetKey(kKey);
  receiver.SetKey(kKey);
  Rc4Zlib baseline(packet.size());
  Bytes frame, payload;
  double ours = 0, base = 0;
  for (auto _ : state) {
    ours += Seconds([&] {
      for (int i = 0; i < kCodecFrames; ++i) {
        sender.PackPacket(packet, frame);
        uint32_t prefix = receiver.DecryptPrefix(std::span<uint8_t, 4>(frame.data(), 4));
        payload.assign(frame.begin() + 4, frame.end());
        receiver.UnpackPacket(prefix, payload);
        benchmark::DoNotOptimize(payload.data());
      }
    });
    base += Seconds([&] {
      for (int i = 0; i < kCodecFrames; ++i) baseline.RoundTrip(packet);
    });
  }
  Report(state, ours, base, static_cast<double>(kCodecFrames) * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PackUnpack)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond);

constexpr int kLoopbackFrames = 50000;

// A listening socket that writes `stream` to the first connection and closes it.
class Blaster {
 public:
  explicit Blaster(const Bytes& stream) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), len);
    ::listen(fd_, 1);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this, &stream] {
      int c = ::accept(fd_, nullptr, nullptr);
      for (size_t sent = 0; sent < stream.size();) {
        ssize_t n = ::send(c, stream.data() + sent, stream.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      ::shutdown(c, SHUT_WR);
      char drain[256];
      while (::recv(c, drain, sizeof(drain), 0) > 0) {}
      ::close(c);
    });
  }
  ~Blaster() {
    thread_.join();
    ::close(fd_);
  }
  int Port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

Bytes Stream(size_t packetSize) {
  TcpClient packer("127.0.0.1", 0, true);
  packer.SetKey(kKey);
  const Bytes packet = Packet(packetSize - PacketHead::Length);
  Bytes stream, frame;
  for (int i = 0; i < kLoopbackFrames; ++i) {
    packer.PackPacket(packet, frame);
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  return stream;
}

// The client: its receive thread cuts and queues, the owner drains.
int ClientReceive(const Bytes& stream) {
  Blaster blaster(stream);
  TcpClient client("127.0.0.1", blaster.Port(), true);
  client.SetKey(kKey);
  client.Connect();
  int got = 0;
  while (got < kLoopbackFrames) {
    if (auto packet = client.DequeuePacket()) {
      benchmark::DoNotOptimize(packet->data());
      ++got;
    } else if (!client.Connected()) {
      break;
    } else {
      std::this_thread::yield();
    }
  }
  client.Close();
  return got;
}

// A plain blocking reader on one thread: decipher what arrived, cut whole frames, inflate flagged ones
// with the same library the client uses, queue every packet.
int PlainReceive(const Bytes& stream) {
  Blaster blaster(stream);
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(blaster.Port()));
  ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
  RC4 dec;
  dec.SetKey(kKey);
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  std::vector<uint8_t> inflated(TcpClient::PACKET_INFLATED_MAX);
  Bytes buffer(256 * 1024);
  std::vector<Bytes> queue;
  size_t used = 0;
  int got = 0;
  while (got < kLoopbackFrames) {
    ssize_t n = ::recv(fd, buffer.data() + used, buffer.size() - used, 0);
    if (n <= 0) break;
    dec.Crypt(buffer.data(), used, static_cast<size_t>(n));
    used += static_cast<size_t>(n);
    size_t at = 0;
    while (used - at >= 4) {
      size_t len = buffer[at] | (buffer[at + 1] << 8);
      if (used - at - 4 < len) break;
      const uint8_t* payload = buffer.data() + at + 4;
      if (buffer[at + 3] & 0x40) {
        size_t size = 0;
        libdeflate_zlib_decompress(inflater, payload, len, inflated.data(), inflated.size(), &size);
        queue.emplace_back(inflated.begin(), inflated.begin() + static_cast<std::ptrdiff_t>(size));
      } else {
        queue.emplace_back(payload, payload + len);
      }
      at += 4 + len;
      ++got;
    }
    std::memmove(buffer.data(), buffer.data() + at, used - at);
    used -= at;
  }
  benchmark::DoNotOptimize(queue.data());
  libdeflate_free_decompressor(inflater);
  ::close(fd);
  return got;
}

void BM_LoopbackReceive(benchmark::State& state) {
  engine::Logger::SetConsole(false);
  const Bytes stream = Stream(static_cast<size_t>(state.range(0)));
  double ours = 0, base = 0;
  for (auto _ : state) {
    int got = 0;
    ours += Seconds([&] { got = ClientReceive(stream); });
    base += Seconds([&] { got += PlainReceive(stream); });
    if (got != 2 * kLoopbackFrames) state.SkipWithError("frames lost");
  }
  Report(state, ours, base, static_cast<double>(kLoopbackFrames) * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_LoopbackReceive)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The connection codec and receive path: packing and unpacking frames against RC4 and zlib alone on the
// same bytes, and the loopback rate of the client's receive thread against a plain socket reader.
#include "engine/core/Log.h"
#include "net/transport/PacketData.h"
#include "net/transport/RC4.h"
#include "net/transport/TcpClient.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>
#include <thread>

namespace {

constexpr int kFrames = 100000;
const uint8_t kKey[8] = {'T', 'r', 'i', 'v', 'v', 'e', 't', 's'};

Bytes Packet(size_t bodySize) {
  std::mt19937 rng(bodySize);
  Bytes body(bodySize);
  // Text-like bodies: compressible, as script buffers are.
  for (auto& b : body) b = static_cast<uint8_t>('a' + rng() % 16);
  return PacketData(PacketHead(101, 1, 0), std::move(body)).ToArray();
}

void PerFrame(benchmark::State& state, int framesPerIteration) {
  state.counters["time_per_frame"] =
      benchmark::Counter(static_cast<double>(framesPerIteration) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// TcpClient::PackPacket on one side, DecryptPrefix and UnpackPacket on the other.
void BM_PackUnpack(benchmark::State& state) {
  engine::Logger::SetConsole(false);
  const Bytes packet = Packet(static_cast<size_t>(state.range(0)) - PacketHead::Length);
  TcpClient sender("127.0.0.1", 0, true), receiver("127.0.0.1", 0, true);
  sender.SetKey(kKey);
  receiver.SetKey(kKey);
  Bytes frame, payload;
  for (auto _ : state) {
    for (int i = 0; i < kFrames; ++i) {
      sender.PackPacket(packet, frame);
      uint32_t prefix = receiver.DecryptPrefix(std::span<uint8_t, 4>(frame.data(), 4));
      payload.assign(frame.begin() + 4, frame.end());
      receiver.UnpackPacket(prefix, payload);
      benchmark::DoNotOptimize(payload.data());
    }
  }
  PerFrame(state, kFrames);
}
BENCHMARK(BM_PackUnpack)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond);

// The same bytes through RC4 and zlib's one-shot calls (a fresh stream per buffer), without the codec.
void BM_Rc4ZlibAlone(benchmark::State& state) {
  const Bytes packet = Packet(static_cast<size_t>(state.range(0)) - PacketHead::Length);
  const bool zip = packet.size() > TcpClient::PACKET_ZIP_MIN;
  RC4 enc, dec;
  enc.SetKey(kKey);
  dec.SetKey(kKey);
  Bytes zipped(compressBound(static_cast<uLong>(packet.size()))), work, back(packet.size());
  for (auto _ : state) {
    for (int i = 0; i < kFrames; ++i) {
      if (zip) {
        uLongf n = static_cast<uLongf>(zipped.size());
        compress2(zipped.data(), &n, packet.data(), static_cast<uLong>(packet.size()), Z_DEFAULT_COMPRESSION);
        work.assign(zipped.begin(), zipped.begin() + static_cast<std::ptrdiff_t>(n));
      } else {
        work = packet;
      }
      enc.Crypt(work.data(), 0, work.size());
      dec.Crypt(work.data(), 0, work.size());
      if (zip) {
        uLongf n = static_cast<uLongf>(back.size());
        uncompress(back.data(), &n, work.data(), static_cast<uLong>(work.size()));
      }
      benchmark::DoNotOptimize(back.data());
    }
  }
  PerFrame(state, kFrames);
}
BENCHMARK(BM_Rc4ZlibAlone)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond);

constexpr int kLoopbackFrames = 20000;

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
      while (::recv(c, drain, sizeof(drain), 0) > 0) {
      }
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

// Frames per second through the client's receive thread and queue.
void BM_LoopbackClientReceive(benchmark::State& state) {
  engine::Logger::SetConsole(false);
  const Bytes stream = Stream(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    Blaster blaster(stream);
    TcpClient client("127.0.0.1", blaster.Port(), true);
    client.SetKey(kKey);
    client.Connect();
    int got = 0;
    while (got < kLoopbackFrames) {
      if (client.DequeuePacket()) {
        ++got;
      } else if (!client.Connected()) {
        break;
      } else {
        std::this_thread::yield();
      }
    }
    client.Close();
  }
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(kLoopbackFrames) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoopbackClientReceive)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frames read by a plain blocking socket reader that deciphers and cuts them from its buffer.
void BM_LoopbackPlainReader(benchmark::State& state) {
  const Bytes stream = Stream(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    Blaster blaster(stream);
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(blaster.Port()));
    ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    RC4 dec;
    dec.SetKey(kKey);
    Bytes buffer;
    uint8_t chunk[65536];
    int got = 0;
    size_t used = 0;
    while (got < kLoopbackFrames) {
      ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
      if (n <= 0) break;
      size_t start = buffer.size();
      buffer.insert(buffer.end(), chunk, chunk + n);
      dec.Crypt(buffer.data(), start, static_cast<size_t>(n));
      while (buffer.size() - used >= 4) {
        size_t len = buffer[used] | (buffer[used + 1] << 8);
        if (buffer.size() - used - 4 < len) break;
        used += 4 + len;
        ++got;
      }
      buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(used));
      used = 0;
    }
    ::close(fd);
  }
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(kLoopbackFrames) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoopbackPlainReader)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

#include "net/transport/Crypt.h"
#include "net/transport/PacketData.h"
#include "net/transport/RC4.h"
#include "net/transport/TcpClient.h"
#include "net/transport/ZlibStream.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace {

const Bytes kKey = {'T', 'r', 'i', 'v', 'v', 'e', 't', 's'};

Bytes Of(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes FromHex(std::string_view hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

Bytes RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes out(n);
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

// Deciphers and unpacks one frame the way the receive thread does.
std::optional<Bytes> Unframe(TcpClient& receiver, Bytes frame) {
  if (frame.size() < TcpClient::PH_LEN) return std::nullopt;
  uint32_t prefix = receiver.DecryptPrefix(std::span<uint8_t, 4>(frame.data(), 4));
  Bytes payload(frame.begin() + 4, frame.end());
  if (payload.size() != (prefix & TcpClient::PACKET_MASK)) return std::nullopt;
  if (!receiver.UnpackPacket(prefix, payload)) return std::nullopt;
  return payload;
}

// RC4 against the published vectors: a wrong key schedule or output step changes every byte.
TEST(RC4Test, StandardVectors) {
  struct Case {
    Bytes key;
    Bytes plain;
    std::string cipherHex;
  };
  const Case cases[] = {
      {Of("Key"), Of("Plaintext"), "bbf316e8d940af0ad3"},
      {Of("Wiki"), Of("pedia"), "1021bf0420"},
      {Of("Secret"), Of("Attack at dawn"), "45a01f645fc35b383552544b9bf5"},
      // RFC 6229, 40-bit key, keystream offset 0
      {FromHex("0102030405"), Bytes(16, 0), "b2396305f03dc027ccc3524a0a1118a8"},
  };
  for (const Case& c : cases) {
    RC4 rc4;
    rc4.SetKey(c.key);
    Bytes data = c.plain;
    rc4.Crypt(data.data(), 0, data.size());
    EXPECT_EQ(data, FromHex(c.cipherHex)) << std::string(c.key.begin(), c.key.end());
  }
}

// The keystream continues across calls: two calls equal one call over the concatenation, and an offset
// only selects where in the buffer the bytes are combined.
TEST(RC4Test, KeystreamRunsOnAcrossCalls) {
  Bytes one = RandomBytes(300, 1), two = one;
  RC4 a, b;
  a.SetKey(kKey);
  b.SetKey(kKey);
  a.Crypt(one.data(), 0, one.size());
  b.Crypt(two.data(), 0, 7);
  b.Crypt(two.data(), 7, 293);
  EXPECT_EQ(one, two);
  // SetKey starts the stream afresh.
  Bytes again = RandomBytes(300, 1);
  a.SetKey(kKey);
  a.Crypt(again.data(), 0, again.size());
  EXPECT_EQ(again, one);
}

// Each direction has its own state: enciphering does not move the incoming keystream.
TEST(CryptTest, DirectionsAreIndependent) {
  Crypt sender, receiver;
  sender.SetKey(kKey);
  receiver.SetKey(kKey);
  Bytes data = Of("hello"), copy = data;
  sender.Encrypt(data);
  sender.Encrypt(copy);  // advances only the outgoing state
  Bytes back = data;
  receiver.Decrpty(back);
  EXPECT_EQ(back, Of("hello"));
  EXPECT_NE(copy, data);
}

// The worked example: a ping with seq 5 and ack 3 is the packet 01 00 05 00 03 00 behind the prefix 06 00 00 00.
TEST(FrameFormatTest, PingWorkedExample) {
  PacketData ping(PacketHead(1, 5, 3), {});
  EXPECT_EQ(ping.Length(), 6u);
  EXPECT_EQ(ping.ToArray(), (Bytes{0x01, 0x00, 0x05, 0x00, 0x03, 0x00}));
  TcpClient clear("127.0.0.1", 1, true);
  Bytes frame;
  ASSERT_TRUE(clear.PackPacket(ping.ToArray(), frame));
  EXPECT_EQ(frame, (Bytes{0x06, 0x00, 0x00, 0x00, 0x01, 0x00, 0x05, 0x00, 0x03, 0x00}));

  // Enciphered, the whole frame is the clear frame combined with the first 10 keystream bytes.
  TcpClient keyed("127.0.0.1", 1, true);
  keyed.SetKey(kKey);
  Bytes ciphered;
  ASSERT_TRUE(keyed.PackPacket(ping.ToArray(), ciphered));
  RC4 rc4;
  rc4.SetKey(kKey);
  rc4.Crypt(ciphered.data(), 0, ciphered.size());
  EXPECT_EQ(ciphered, frame);
}

// A head reads back what was written, little-endian, and a packet shorter than the head yields nothing.
TEST(FrameFormatTest, PacketSplitting) {
  auto packet = PacketData::FromBytes(Bytes{0x34, 0x12, 0xFF, 0xFF, 0x00, 0x80, 'x', 'y'});
  ASSERT_TRUE(packet);
  EXPECT_EQ(packet->_head._id, 0x1234);
  EXPECT_EQ(packet->_head._seq, 0xFFFF);
  EXPECT_EQ(packet->_head._ack, 0x8000);
  EXPECT_EQ(packet->_body, Of("xy"));
  auto empty = PacketData::FromBytes(Bytes{1, 0, 0, 0, 0, 0});
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->_body.empty());
  EXPECT_FALSE(PacketData::FromBytes(Bytes{1, 0, 0, 0, 0}));
}

// 128 bytes stay plain; 129 are deflated and flagged, even when the deflated form is longer; both come
// back whole through a receiver keyed the same way.
TEST(FrameFormatTest, CompressionThreshold) {
  struct Case {
    Bytes content;
    bool compressed;
  };
  const Case cases[] = {
      {Bytes(128, 'a'), false},
      {Bytes(129, 'a'), true},
      {RandomBytes(129, 7), true},  // incompressible: the payload grows
      {RandomBytes(4000, 8), true},
  };
  for (const Case& c : cases) {
    TcpClient sender("127.0.0.1", 1, true), receiver("127.0.0.1", 1, true), clear("127.0.0.1", 1, true);
    sender.SetKey(kKey);
    receiver.SetKey(kKey);
    Bytes frame, clearFrame;
    ASSERT_TRUE(sender.PackPacket(c.content, frame));
    ASSERT_TRUE(clear.PackPacket(c.content, clearFrame));
    uint32_t prefix = clearFrame[0] | clearFrame[1] << 8 | clearFrame[2] << 16 | uint32_t(clearFrame[3]) << 24;
    EXPECT_EQ((prefix & TcpClient::PACKET_ZIP) != 0, c.compressed) << c.content.size();
    EXPECT_EQ(prefix & TcpClient::PACKET_MASK, clearFrame.size() - 4);
    EXPECT_EQ(prefix & ~(TcpClient::PACKET_ZIP | TcpClient::PACKET_MASK), 0u);
    if (c.compressed) {
      EXPECT_EQ(clearFrame[4], 0x78);  // zlib header, not a raw deflate stream
    } else {
      EXPECT_EQ(Bytes(clearFrame.begin() + 4, clearFrame.end()), c.content);
    }
    EXPECT_EQ(Unframe(receiver, frame), c.content);
  }
}

// A client built without compression never deflates.
TEST(FrameFormatTest, NoCompressionWhenOff) {
  TcpClient clear("127.0.0.1", 1, false);
  Bytes frame;
  ASSERT_TRUE(clear.PackPacket(Bytes(1000, 'a'), frame));
  EXPECT_EQ(frame.size(), 1004u);
  EXPECT_EQ(frame[3] & 0x40, 0);
}

// Two frames packed one after the other equal their clear bytes under one keystream pass.
TEST(FrameFormatTest, TwoFramesEqualOneKeystreamPass) {
  TcpClient keyed("127.0.0.1", 1, true), clear("127.0.0.1", 1, true);
  keyed.SetKey(kKey);
  Bytes a, b, ca, cb;
  ASSERT_TRUE(keyed.PackPacket(Of("first packet"), a));
  ASSERT_TRUE(keyed.PackPacket(Bytes(500, 'z'), b));
  ASSERT_TRUE(clear.PackPacket(Of("first packet"), ca));
  ASSERT_TRUE(clear.PackPacket(Bytes(500, 'z'), cb));
  Bytes joined = ca;
  joined.insert(joined.end(), cb.begin(), cb.end());
  Crypt crypt;
  crypt.SetKey(kKey);
  crypt.Encrypt(joined);
  Bytes sent = a;
  sent.insert(sent.end(), b.begin(), b.end());
  EXPECT_EQ(sent, joined);
}

// The reader takes the length from bits 0-15 only: other set bits (besides 30) change nothing.
TEST(FrameFormatTest, ExtraPrefixBitsIgnored) {
  TcpClient receiver("127.0.0.1", 1, true);
  Bytes frame = {0x03, 0x00, 0x7F, 0x8F, 'a', 'b', 'c'};  // bits 16-22 and 24-27, 31 set, bit 30 clear
  EXPECT_EQ(Unframe(receiver, frame), Of("abc"));
}

// A payload that cannot be expressed in 16 bits is refused, and the outgoing keystream does not move.
TEST(FrameFormatTest, OversizedPayloadRefusedKeystreamInStep) {
  engine::Logger::SetConsole(false);
  engine::LogCapture log;
  TcpClient sender("127.0.0.1", 1, true), receiver("127.0.0.1", 1, true);
  sender.SetKey(kKey);
  receiver.SetKey(kKey);
  Bytes frame;
  EXPECT_FALSE(sender.PackPacket(RandomBytes(70000, 3), frame));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "does not fit in a frame"), 1);
  TcpClient plain("127.0.0.1", 1, false);
  EXPECT_FALSE(plain.PackPacket(Bytes(65536, 0), frame));
  EXPECT_TRUE(plain.PackPacket(Bytes(65535, 0), frame));
  // The next frame still deciphers with a fresh receiver.
  ASSERT_TRUE(sender.PackPacket(Of("after"), frame));
  EXPECT_EQ(Unframe(receiver, frame), Of("after"));
}

// A flagged payload that does not inflate is dropped with a log line, and the receiver's keystream stays
// in step for the frame after it.
TEST(FrameFormatTest, BadZlibDroppedKeystreamInStep) {
  engine::Logger::SetConsole(false);
  engine::LogCapture log;
  TcpClient clear("127.0.0.1", 1, true);
  Bytes bad = {0x05, 0x00, 0x00, 0x40, 0x78, 0x9C, 0xFF, 0xFF, 0xFF};
  Bytes good;
  ASSERT_TRUE(clear.PackPacket(Of("still here"), good));
  Bytes stream = bad;
  stream.insert(stream.end(), good.begin(), good.end());
  Crypt crypt;
  crypt.SetKey(kKey);
  crypt.Encrypt(stream);
  TcpClient receiver("127.0.0.1", 1, true);
  receiver.SetKey(kKey);
  EXPECT_FALSE(Unframe(receiver, Bytes(stream.begin(), stream.begin() + bad.size())));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "does not inflate"), 1);
  EXPECT_EQ(Unframe(receiver, Bytes(stream.begin() + bad.size(), stream.end())), Of("still here"));
}

Bytes Zlib(const Bytes& data) {
  Bytes out(compressBound(static_cast<uLong>(data.size())));
  uLongf size = static_cast<uLongf>(out.size());
  EXPECT_EQ(compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION), Z_OK);
  out.resize(size);
  return out;
}

// The servers use zlib: what the client deflates must inflate with zlib, and zlib's output must inflate
// in the client.
TEST(FrameFormatTest, CompressedPayloadsAreZlibStreams) {
  TcpClient clear("127.0.0.1", 1, true);
  const Bytes content = RandomBytes(3000, 4);
  Bytes frame;
  ASSERT_TRUE(clear.PackPacket(content, frame));
  Bytes back(content.size());
  uLongf size = static_cast<uLongf>(back.size());
  ASSERT_EQ(uncompress(back.data(), &size, frame.data() + 4, static_cast<uLong>(frame.size() - 4)), Z_OK);
  EXPECT_EQ(back, content);

  const Bytes zipped = Zlib(content);
  Bytes flagged = {static_cast<uint8_t>(zipped.size()), static_cast<uint8_t>(zipped.size() >> 8), 0x00, 0x40};
  flagged.insert(flagged.end(), zipped.begin(), zipped.end());
  EXPECT_EQ(Unframe(clear, flagged), content);
}

// A small payload that inflates without a bound (a "zip bomb") is dropped with a log line at the
// protocol maximum; a packet of exactly the maximum still arrives, and the keystream stays in step.
TEST(FrameFormatTest, InflateStopsAtTheMaximum) {
  engine::Logger::SetConsole(false);
  engine::LogCapture log;
  Bytes stream;
  for (size_t size : {TcpClient::PACKET_INFLATED_MAX + 1, TcpClient::PACKET_INFLATED_MAX}) {
    Bytes zipped = Zlib(Bytes(size, 0));
    ASSERT_LE(zipped.size(), TcpClient::PACKET_MASK);
    const uint32_t prefix = TcpClient::PACKET_ZIP | static_cast<uint32_t>(zipped.size());
    for (int i = 0; i < 4; ++i) stream.push_back(static_cast<uint8_t>(prefix >> (8 * i)));
    stream.insert(stream.end(), zipped.begin(), zipped.end());
  }
  Crypt crypt;
  crypt.SetKey(kKey);
  crypt.Encrypt(stream);
  TcpClient receiver("127.0.0.1", 1, true);
  receiver.SetKey(kKey);
  receiver.ReceiveBytes(stream);
  auto packet = receiver.DequeuePacket();
  ASSERT_TRUE(packet);
  EXPECT_EQ(packet->size(), TcpClient::PACKET_INFLATED_MAX);
  EXPECT_FALSE(receiver.DequeuePacket());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "inflates to more than 1048576 bytes"), 1);
}

// The receive side cuts frames out of bytes however they arrive: one byte at a time, in odd pieces, all
// at once, and in a run far longer than its buffer. Each way gives every packet once, in order, and a
// damaged frame in the middle is dropped (logged) without upsetting the frames after it.
TEST(FrameFormatTest, ReceivedBytesCutIntoPackets) {
  engine::Logger::SetConsole(false);
  std::vector<Bytes> packets;
  for (size_t size : {6, 0, 128, 129, 2000, 7, 60000, 60000, 60000, 60000, 60000, 9})
    packets.push_back(RandomBytes(size, static_cast<unsigned>(size + packets.size())));
  TcpClient clear("127.0.0.1", 1, true);
  Bytes stream, frame;
  for (const Bytes& p : packets) {
    ASSERT_TRUE(clear.PackPacket(p, frame));
    stream.insert(stream.end(), frame.begin(), frame.end());
    if (p.size() == 2000) stream.insert(stream.end(), {5, 0, 0, 0x40, 0x78, 0x9C, 1, 2, 3});
  }
  Crypt crypt;
  crypt.SetKey(kKey);
  crypt.Encrypt(stream);
  for (size_t piece : {size_t{1}, size_t{3}, size_t{4093}, stream.size()}) {
    engine::LogCapture log;
    TcpClient receiver("127.0.0.1", 1, true);
    receiver.SetKey(kKey);
    for (size_t at = 0; at < stream.size(); at += piece)
      receiver.ReceiveBytes(std::span(stream).subspan(at, std::min(piece, stream.size() - at)));
    for (const Bytes& p : packets) EXPECT_EQ(receiver.DequeuePacket(), p) << "pieces of " << piece;
    EXPECT_FALSE(receiver.DequeuePacket());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "does not inflate"), 1);
  }
}

// The reused zlib stream gives the same results for many buffers in a row, and rejects trailing bytes.
TEST(ZlibStreamTest, ReusedStreamRoundTrips) {
  ZlibStream zip(TcpClient::PACKET_INFLATED_MAX);
  std::string error;
  for (unsigned i = 0; i < 20; ++i) {
    Bytes data = i % 2 ? RandomBytes(100 + i * 97, i) : Bytes(5000 + i, static_cast<uint8_t>(i));
    Bytes packed, back;
    ASSERT_TRUE(zip.Compress(data, packed, error));
    ASSERT_TRUE(zip.Uncompress(packed, back, error)) << error;
    EXPECT_EQ(back, data);
  }
  Bytes packed, back;
  ASSERT_TRUE(zip.Compress(Of("abc"), packed, error));
  packed.push_back(0);
  EXPECT_FALSE(zip.Uncompress(packed, back, error));
  EXPECT_FALSE(zip.Uncompress(Bytes(packed.begin(), packed.end() - 3), back, error));
  EXPECT_FALSE(zip.Uncompress({}, back, error));
}

}  // namespace

/*
 * Packs files and folders into zip archives, unpacks archives from disk or memory, and turns short
 * texts into Base64 DES-CBC cipher text and back. The packing methods all go through
 * ArchiveWriter, which puts the archive on disk only when Close is reached; both UnZip overloads
 * open an archive and share Unpack. The text methods share one process-wide key and vector, which
 * SetKeyMaterial replaces and Cbc reads under a mutex. Most failures are thrown as
 * std::runtime_error, while a refused key setting returns false.
 */
#include "services/ZipHelper.h"

#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "frame/Util.h"

#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

std::string ZipError(zip_t* za) { return za ? zip_strerror(za) : "no archive"; }

// An archive being written; closing writes it, and one that was not closed is discarded.
class ArchiveWriter {
 public:
  explicit ArchiveWriter(const std::string& path) {
    int error = 0;
    // ZIP_TRUNCATE starts from an empty archive even when the path exists. libzip writes the file
    // in zip_close, so an exception before Close leaves an existing file as it was.
    za_ = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za_) {
      zip_error_t e;
      zip_error_init_with_code(&e, error);
      std::string cause = zip_error_strerror(&e);
      zip_error_fini(&e);
      throw std::runtime_error("cannot create the archive " + path + ": " + cause);
    }
  }
  ~ArchiveWriter() {
    if (za_) zip_discard(za_);
  }
  ArchiveWriter(const ArchiveWriter&) = delete;
  ArchiveWriter& operator=(const ArchiveWriter&) = delete;

  // `level` 0 stores, 1 to 9 deflate at that level, below 0 the library's default.
  void Add(const std::string& name, const Bytes& data, int level, bool stamp) {
    // libzip reads the data only when the archive is closed, after the caller's vector may be
    // gone, so the source gets its own copy. It comes from malloc because libzip releases it with
    // free. One byte is requested for empty data, since malloc(0) may return null and look like a
    // lack of memory.
    void* copy = std::malloc(data.empty() ? 1 : data.size());
    if (!copy) throw std::bad_alloc();
    if (!data.empty()) std::memcpy(copy, data.data(), data.size());
    zip_source_t* source = zip_source_buffer(za_, copy, data.size(), 1);
    // No source took the copy over, so it is still freed by hand here.
    if (!source) {
      std::free(copy);
      throw std::runtime_error("cannot add " + name + ": " + ZipError(za_));
    }
    // An entry that already has this name is replaced. On success the archive owns the source; on
    // failure it must be freed here, which frees the copy too.
    const zip_int64_t index = zip_file_add(za_, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      throw std::runtime_error("cannot add " + name + ": " + ZipError(za_));
    }
    const auto i = static_cast<zip_uint64_t>(index);
    const bool ok = (level == 0 ? zip_set_file_compression(za_, i, ZIP_CM_STORE, 0)
                                : zip_set_file_compression(za_, i, ZIP_CM_DEFLATE,
                                                           level < 0 ? 0 : static_cast<zip_uint32_t>(level))) == 0 &&
                    (!stamp || zip_file_set_mtime(za_, i, std::time(nullptr), 0) == 0);
    if (!ok) throw std::runtime_error("cannot set up " + name + ": " + ZipError(za_));
  }

  void Close() {
    if (zip_close(za_) != 0) throw std::runtime_error("cannot write the archive: " + ZipError(za_));
    // A closed handle is already released, so clearing it keeps the destructor from discarding it
    // again. When zip_close fails the handle stays set and the destructor discards it.
    za_ = nullptr;
  }

 private:
  zip_t* za_ = nullptr;
};

Bytes ReadWhole(const std::string& path) {
  std::optional<Bytes> bytes = engine::Files::ReadBytes(path);
  if (!bytes) throw std::runtime_error("cannot read the file " + path);
  return *bytes;
}

// Works through the entries in index order and throws at the first one it cannot read or write;
// files written before that stay on disk.
void Unpack(zip_t* za, const std::string& strDirectory, bool overWrite) {
  std::string target = strDirectory.empty() ? std::string(".") : strDirectory;
  if (target.back() != '/') target += '/';
  std::error_code ec;
  fs::create_directories(target, ec);
  // Resolved after the folder has been created, so that links in the target path are followed here
  // in the same way as in each entry's path below.
  const fs::path root = fs::weakly_canonical(fs::absolute(target), ec);
  const zip_int64_t count = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* raw = zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (!raw) continue;
    std::string name = raw;
    // ZipFileDirectory joins folder names with a backslash, so "sub\a.txt" must become "sub/a.txt"
    // to land in a sub-folder and to be split properly by the path checks.
    for (char& c : name)
      if (c == '\\') c = '/';
    const fs::path rel = fs::path(name).lexically_normal();
    // First test, on the name alone: "a/../b" normalises to "b" and passes, while "a/../../b"
    // becomes "../b" and is refused, as is a name that starts with a slash.
    bool inside = !name.empty() && name.front() != '/' && !rel.empty() && *rel.begin() != "..";
    // Second test, on the disk: a link inside the target may point elsewhere. With the root
    // /data/out, an entry resolving to /data/x gives the relative path "../x" and is skipped.
    const fs::path out = fs::weakly_canonical(fs::absolute(target + name), ec);
    if (inside) {
      const fs::path back = out.lexically_relative(root);
      inside = !ec && !back.empty() && *back.begin() != "..";
    }
    if (!inside) {
      engine::LogError("[ZipHelper] skipped the entry \"{}\": it leads outside {}", name, target);
      continue;
    }
    const bool folder = name.back() == '/';
    // An archive need not list a folder before its files, so the parent is created for every file
    // entry.
    fs::create_directories(folder ? out : out.parent_path(), ec);
    if (folder) continue;
    if (fs::exists(out, ec) && !overWrite) continue;
    zip_file_t* file = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
    if (!file) throw std::runtime_error("cannot open the entry " + name + ": " + ZipError(za));
    Bytes data;
    uint8_t block[2048];
    // Declared outside the loop because zip_fread ends with 0 at the end of the entry but a
    // negative value on error, and the two are told apart after the file is closed.
    zip_int64_t n = 0;
    while ((n = zip_fread(file, block, sizeof block)) > 0) data.insert(data.end(), block, block + n);
    zip_fclose(file);
    if (n < 0) throw std::runtime_error("cannot read the entry " + name + ": " + ZipError(za));
    // The entry is complete in memory by now, so a read error never leaves a half-written file.
    if (!engine::Files::WriteBytes(out.string(), data.data(), data.size()))
      throw std::runtime_error("cannot write " + out.string());
  }
}

struct ZipCloser {
  // These archives are only read, so there are no changes to write back and discarding is enough.
  void operator()(zip_t* za) const { zip_discard(za); }
};

Bytes DecodeBase64(const std::string& text) {
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  // The size is an upper bound, and the extra byte keeps the buffer non-empty for an empty text. n
  // goes in as the capacity and comes back as the decoded length: "AQI=" reserves 4 bytes and
  // yields 2.
  Bytes out(BASE64_DECODE_LENGTH(text.size()) + 1);
  size_t n = out.size();
  if (!base64_decode_update(&ctx, &n, out.data(), text.size(), text.data()) || !base64_decode_final(&ctx))
    throw std::runtime_error("the text is no Base64");
  out.resize(n);
  return out;
}

std::string EncodeBase64(const Bytes& bytes) {
  std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  base64_encode_raw(out.data(), bytes.size(), bytes.data());
  return out;
}

struct KeyMaterial {
  std::mutex mutex;
  des_ctx cipher{};
  uint8_t iv[DES_BLOCK_SIZE]{};
  bool ready = false;
};

KeyMaterial& Key() {
  static KeyMaterial key;
  return key;
}

// DES-CBC over whole blocks with the key material; the cipher object is made once from the defaults
// unless a setting came first.
Bytes Cbc(bool encrypt, const Bytes& in) {
  if (!Key().ready && !ZipHelper::SetKeyMaterial(ZipHelper::kDefaultKey, ZipHelper::kDefaultIV))
    throw std::runtime_error("no DES key");
  Bytes out(in.size());
  // Locked only after the default setting above, because SetKeyMaterial takes the same mutex and
  // std::mutex is not recursive.
  std::lock_guard lock(Key().mutex);
  // The CBC functions advance the vector they are given. Working on a copy makes every text start
  // from the stored one, without which decryption would depend on the calls made before it.
  uint8_t iv[DES_BLOCK_SIZE];
  std::memcpy(iv, Key().iv, sizeof iv);
  if (encrypt)
    cbc_encrypt(&Key().cipher, reinterpret_cast<nettle_cipher_func*>(des_encrypt), DES_BLOCK_SIZE, iv, in.size(),
                out.data(), in.data());
  else
    cbc_decrypt(&Key().cipher, reinterpret_cast<nettle_cipher_func*>(des_decrypt), DES_BLOCK_SIZE, iv, in.size(),
                out.data(), in.data());
  return out;
}

}  // namespace

void ZipHelper::ZipFile(const std::string& fileToZip, const std::string& zipedFile) {
  ZipFile(fileToZip, zipedFile, 5, 2048);
}

void ZipHelper::ZipFile(const std::string& fileToZip, const std::string& zipedFile, int compressionLevel,
                        int blockSize) {
  if (!engine::Files::Exists(fileToZip) || engine::Files::IsDirectory(fileToZip))
    throw std::runtime_error("指定要压缩的文件: " + fileToZip + " 不存在!");
  if (compressionLevel < 0 || compressionLevel > 9) throw std::runtime_error("compression level out of 0..9");
  if (blockSize <= 0) throw std::runtime_error("block size must be positive");
  std::ifstream in(fileToZip, std::ios::binary);
  Bytes data;
  std::vector<char> block(static_cast<size_t>(blockSize));
  // The last, short read fails but still reports its bytes through gcount, so they are kept: 5000
  // bytes in blocks of 2048 arrive as 2048, 2048 and 904. The block size affects only this
  // reading, not the archive.
  while (in.read(block.data(), blockSize) || in.gcount() > 0)
    data.insert(data.end(), block.begin(), block.begin() + in.gcount());
  if (in.bad()) throw std::runtime_error("cannot read the file " + fileToZip);
  // Both separators end a folder name, so no entry is ever named by an absolute path.
  const size_t cut = fileToZip.find_last_of("/\\");
  ArchiveWriter archive(zipedFile);
  archive.Add(cut == std::string::npos ? fileToZip : fileToZip.substr(cut + 1), data, compressionLevel, false);
  archive.Close();
}

void ZipHelper::ZipFileDirectory(const std::string& strDirectory, const std::string& zipedFile) {
  if (!engine::Files::IsDirectory(strDirectory)) throw std::runtime_error("no folder " + strDirectory);
  ArchiveWriter archive(zipedFile);
  // ZipSetp: one folder level, files and sub-folders in listing order.
  std::function<void(const fs::path&, const std::string&)> ZipSetp = [&](const fs::path& folder,
                                                                         const std::string& prefix) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (entry.is_directory()) {
        // The growing prefix carries the path into the next level: x.txt in sub is named
        // "sub\x.txt". A folder without files leaves no entry.
        ZipSetp(entry.path(), prefix + name + "\\");
      } else if (entry.is_regular_file()) {
        archive.Add(prefix + name, ReadWhole(entry.path().string()), -1, true);
      }
    }
  };
  ZipSetp(strDirectory, "");
  archive.Close();
}

void ZipHelper::ZipFiles(const std::vector<std::string>& filenames, const std::string& zipedFile,
                         const std::function<void(int)>& _kCallback, int _iEncodeValue) {
  ArchiveWriter archive(zipedFile);
  int i = 0;
  for (const std::string& path : filenames) {
    // Counted before use, so the callback receives 1 for the first file. It runs once the file is
    // added, and the archive itself is written only after the last call.
    ++i;
    Bytes bytes = ReadWhole(path);
    // UnZip does not undo this step, so whoever unpacks the archive must decode the files with the
    // same value.
    if (_iEncodeValue != 0) bytes = Lumbra::Util::EncryptBuff(bytes, _iEncodeValue);
    // Only the file name is kept, so of two paths ending in the same name the later one replaces
    // the earlier.
    archive.Add(fs::path(path).filename().string(), bytes, -1, true);
    if (_kCallback) _kCallback(i);
  }
  archive.Close();
}

void ZipHelper::UnZip(const std::string& zipedFile, const std::string& strDirectory, bool overWrite) {
  int error = 0;
  std::unique_ptr<zip_t, ZipCloser> za(zip_open(zipedFile.c_str(), ZIP_RDONLY, &error));
  if (!za) throw std::runtime_error("cannot open the archive " + zipedFile);
  Unpack(za.get(), strDirectory, overWrite);
}

void ZipHelper::UnZip(const std::vector<uint8_t>& stream, const std::string& strDirectory, bool overWrite) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves the bytes with the caller and uncopied; stream outlives the archive because both
  // uses end within this call.
  zip_source_t* source = zip_source_buffer_create(stream.data(), stream.size(), 0, &error);
  zip_t* opened = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (!opened) {
    // zip_open_from_source takes the source over only when it succeeds, so a failed opening leaves
    // it to be freed here. The message is copied before zip_error_fini releases it.
    if (source) zip_source_free(source);
    std::string cause = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw std::runtime_error("cannot open the archive: " + cause);
  }
  zip_error_fini(&error);
  std::unique_ptr<zip_t, ZipCloser> za(opened);
  Unpack(za.get(), strDirectory, overWrite);
}

// Hashes the bytes it is given; no file is opened here.
std::string ZipHelper::GetMD5HashFromFile(const std::vector<uint8_t>& buffer) {
  try {
    return Lumbra::Util::md5(std::string(buffer.begin(), buffer.end()));
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("GetMD5HashFromFile() fail,error:") + e.what());
  }
}

bool ZipHelper::SetKeyMaterial(const std::string& keyBase64, const std::string& ivBase64) {
  Bytes key, iv;
  // A text that is no Base64 leaves its vector empty, so the length test below refuses it along
  // with wrong sizes.
  try {
    key = DecodeBase64(keyBase64);
    iv = DecodeBase64(ivBase64);
  } catch (const std::exception&) {}
  des_ctx cipher;
  // The lengths are tested first because des_set_key reads eight bytes. The key must have exactly
  // that length, while a longer vector is accepted and only its first eight bytes are used. The
  // cipher is set up in a local, so a refusal leaves the current setting untouched.
  if (key.size() != DES_KEY_SIZE || iv.size() < DES_BLOCK_SIZE || !des_set_key(&cipher, key.data())) {
    engine::LogError(
        "[ZipHelper] the DES key setting is refused: it needs a Base64 8-byte key that is not weak "
        "and a vector of at least 8 bytes");
    return false;
  }
  std::lock_guard lock(Key().mutex);
  Key().cipher = cipher;
  std::memcpy(Key().iv, iv.data(), DES_BLOCK_SIZE);
  Key().ready = true;
  return true;
}

std::string ZipHelper::EncryptString(const std::string& Value) {
  Bytes data(Value.begin(), Value.end());
  // Between 1 and 8 bytes are added, each holding the count: 5 bytes get three 3s, and 8 bytes get
  // a further block of 8s. There is always at least one, so DecryptString can read the count from
  // the last byte.
  const size_t pad = DES_BLOCK_SIZE - data.size() % DES_BLOCK_SIZE;
  data.insert(data.end(), pad, static_cast<uint8_t>(pad));
  return EncodeBase64(Cbc(true, data));
}

std::string ZipHelper::DecryptString(const std::string& Value) {
  const Bytes data = DecodeBase64(Value);
  // Cbc needs whole blocks, and an empty result would have no last byte to read the padding from.
  if (data.empty() || data.size() % DES_BLOCK_SIZE != 0)
    throw std::runtime_error("the cipher text has no whole blocks");
  const Bytes out = Cbc(false, data);
  const uint8_t pad = out.back();
  bool padded = pad >= 1 && pad <= DES_BLOCK_SIZE;
  // Every padding byte must repeat the count. The range test before it keeps the index inside the
  // data, which has at least eight bytes; an ending of 3, 3, 3 passes and is cut off below.
  for (size_t k = 0; padded && k < pad; ++k) padded = out[out.size() - 1 - k] == pad;
  if (!padded) throw std::runtime_error("the cipher text is badly padded");
  return std::string(out.begin(), out.end() - pad);
}

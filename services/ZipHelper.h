#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Zip archives, MD5 and a short-string DES cipher as static file utilities. Not bound for scripts. Every
// failure throws std::runtime_error with the cause.
class ZipHelper {
 public:
  // An archive with the one file as its entry, named after the last "/" or "\" of the path; throws
  // "指定要压缩的文件: <path> 不存在!" for a missing file.
  static void ZipFile(const std::string& fileToZip, const std::string& zipedFile);
  static void ZipFile(const std::string& fileToZip, const std::string& zipedFile, int compressionLevel, int blockSize);
  // Every file below the folder, named by its relative path with "\" after each folder name.
  static void ZipFileDirectory(const std::string& strDirectory, const std::string& zipedFile);
  // The files as top-level entries by file name, each passed through the byte scrambler when
  // `_iEncodeValue` is not 0; `_kCallback(i)` after the i-th file (1-based).
  static void ZipFiles(const std::vector<std::string>& filenames, const std::string& zipedFile,
                       const std::function<void(int)>& _kCallback, int _iEncodeValue);
  // Unpacks every entry below `strDirectory` ("" is the current folder); an existing file is replaced only
  // with `overWrite`; an entry leading outside the folder is skipped with a log line.
  static void UnZip(const std::string& zipedFile, const std::string& strDirectory, bool overWrite);
  static void UnZip(const std::vector<uint8_t>& stream, const std::string& strDirectory, bool overWrite);

  // 32 lower-case hex digits.
  static std::string GetMD5HashFromFile(const std::vector<uint8_t>& buffer);
  // DES-CBC with PKCS#7 padding under the key material, as standard Base64 text.
  static std::string EncryptString(const std::string& Value);
  // Throws for text that is no Base64, no whole blocks or badly padded.
  static std::string DecryptString(const std::string& Value);

  // The key material, a setting of the client configuration: the key as 12 characters of Base64 (8 bytes),
  // the vector as Base64 of at least 8 bytes (the first 8 are used). False (logged, old material kept)
  // when either does not decode to enough bytes. Never logged.
  static bool SetKeyMaterial(const std::string& keyBase64, const std::string& ivBase64);
  // Placeholder defaults: the build ships none of its own.
  static constexpr const char* kDefaultKey = "VHJpdnZldHM=";
  static constexpr const char* kDefaultIV = "VHJpdnZldHNJVjAwMDAwMCEh";
};

/*
 * Turns bytes into JSON values and config tables. DecodeText first brings the input to UTF-8,
 * Deserialize parses it and turns the library's exceptions into ConfigError, and the callers above
 * it decide what a failure means. DeserializeFile and Parse2Table log it and return null, while
 * ConfigRows::begin lets it propagate to the loop that asked for the rows. Tables must also pass
 * IsColumnMap before ResetData sees them.
 */
#include "services/JsonManager.h"

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

using nlohmann::json;

namespace {

// Picks one to four bytes by the size of the code point: 0x20AC falls below 0x10000 and gives E2
// 82 AC. Surrogates must be replaced before the call, since they are not checked here.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes unit by unit, joining surrogate pairs and putting U+FFFD in place of a lone half. An odd
// last byte is dropped.
std::string FromUtf16(std::span<const uint8_t> bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  auto unit = [&](size_t i) -> uint32_t {
    return bigEndian ? (bytes[i] << 8) | bytes[i + 1] : bytes[i] | (bytes[i + 1] << 8);
  };
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    uint32_t cp = unit(i);
    // A pair needs two more bytes after this unit. A high half at the very end falls through to
    // the replacement below.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < bytes.size()) {
      uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      } else {
        // i is not moved on, so the unit after the broken half is decoded by itself.
        cp = 0xFFFD;
      }
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

// An object whose members are all arrays; `why` says what is wrong otherwise.
bool IsColumnMap(const json& value, std::string& why) {
  if (!value.is_object()) {
    why = "the table's top level is not a JSON object";
    return false;
  }
  for (auto it = value.cbegin(); it != value.cend(); ++it) {
    if (!it->is_array()) {
      why = "the column " + it.key() + " is not an array";
      return false;
    }
  }
  return true;
}

}  // namespace

// Without a mark the bytes are passed on unchanged, as UTF-8, and the parser judges them.
std::string JsonManager::DecodeText(std::span<const uint8_t> bytes) {
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
    return std::string(bytes.begin() + 3, bytes.end());
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return FromUtf16(bytes.subspan(2), false);
  if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return FromUtf16(bytes.subspan(2), true);
  return std::string(bytes.begin(), bytes.end());
}

std::string JsonManager::Serialize(const json& value) {
  // Texts from scripts may hold broken UTF-8; they are written with replacement characters, not refused.
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

json JsonManager::Deserialize(std::string_view text) {
  return Deserialize(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

json JsonManager::Deserialize(std::span<const uint8_t> bytes) {
  json value;
  try {
    value = json::parse(DecodeText(bytes));
  } catch (const json::exception& e) {
    // One exception type lets callers handle bad syntax and bad table contents with the same
    // catch.
    throw ConfigError(e.what());
  }
  if (value.is_null()) engine::LogError("Json.Deserialize出错，得到null，请检查配置格式！！");
  return value;
}

void JsonManager::ReportFileError(const std::string& path, std::string_view error) {
  engine::LogError(path);
  engine::LogError(error);
}

json JsonManager::DeserializeFile(const std::string& path) {
  std::optional<Bytes> bytes = engine::Files::ReadBytes(path);
  if (!bytes) {
    ReportFileError(path, "the file is missing or cannot be read");
    // A file holding the JSON value null gives the same result, so callers cannot tell the two
    // apart by the value.
    return nullptr;
  }
  try {
    return Deserialize(std::span<const uint8_t>(*bytes));
  } catch (const ConfigError& e) {
    ReportFileError(path, e.what());
    return nullptr;
  }
}

std::unique_ptr<ConfigTable> JsonManager::Parse2Table(const std::optional<Bytes>& bytes) {
  if (!bytes) {
    engine::LogError("[JsonManager.Parse2Table] the table's bytes are missing");
    return nullptr;
  }
  json value;
  try {
    value = Deserialize(std::span<const uint8_t>(*bytes));
  } catch (const ConfigError& e) {
    engine::LogError("[JsonManager.Parse2Table] {}", e.what());
    return nullptr;
  }
  std::string why;
  if (!IsColumnMap(value, why)) {
    engine::LogError("[JsonManager.Parse2Table] {}", why);
    return nullptr;
  }
  // ResetData's result is not needed here, because a table without rows is still a valid answer.
  auto table = std::make_unique<ConfigTable>();
  table->ResetData(std::move(value));
  return table;
}

std::unique_ptr<ConfigTable> JsonManager::Parse2Table(std::string_view text) {
  return Parse2Table(Bytes(text.begin(), text.end()));
}

ConfigTable& JsonManager::SharedTable() {
  static ConfigTable table;
  return table;
}

// Each call parses the kept bytes again and refills the shared table, which replaces the rows of
// any earlier pass.
ConfigTable::Rows::iterator JsonManager::ConfigRows::begin() {
  if (!bytes_) throw ConfigError("the table's bytes are missing");
  json value = Deserialize(std::span<const uint8_t>(*bytes_));
  std::string why;
  if (!IsColumnMap(value, why)) throw ConfigError(why);
  ConfigTable& table = SharedTable();
  // A default iterator is also what end() returns, so the loop body does not run.
  if (!table.ResetData(std::move(value))) return {};
  return table.Iterate().begin();
}

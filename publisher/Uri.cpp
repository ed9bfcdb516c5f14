/*
 * Checks and takes apart addresses by scanning their text, without decoding or normalising it.
 * Absolute builds on Scheme, while Query and EscapeData work alone. The view that Query returns
 * points into the caller's text, which must outlive it.
 */
#include "publisher/Uri.h"

#include <fmt/format.h>

#include <cctype>

namespace Orrivane::Uri {
namespace {

bool Forbidden(unsigned char c) {
  if (c <= 0x20 || c >= 0x7F) return true;
  switch (c) {
    case '"':
    case '<':
    case '>':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<std::string> Absolute(std::string_view text) {
  std::string scheme = Scheme(text);
  if (scheme.empty()) return std::nullopt;
  std::string_view rest = text.substr(scheme.size() + 1);
  // A host character must follow the two slashes, so a third slash, "?" or "#" right there is
  // refused, as is an address that ends after them.
  if (!rest.starts_with("//") || rest.size() == 2 || rest[2] == '/' || rest[2] == '?' || rest[2] == '#')
    return std::nullopt;
  for (unsigned char c : text)
    if (c <= 0x20 || c == 0x7F) return std::nullopt;
  return std::string(text);
}

std::string_view Query(std::string_view uri) {
  size_t q = uri.find('?');
  if (q == std::string_view::npos) return {};
  size_t hash = uri.find('#', q);
  return uri.substr(q, hash == std::string_view::npos ? std::string_view::npos : hash - q);
}

std::string Scheme(std::string_view uri) {
  size_t colon = uri.find(':');
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(uri[0]))) return {};
  std::string scheme;
  for (unsigned char c : uri.substr(0, colon)) {
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
    scheme += static_cast<char>(std::tolower(c));
  }
  return scheme;
}

std::string EscapeData(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    // "%" is not forbidden, so "a%20b c" becomes "a%20b%20c" and escaping a second time changes
    // nothing.
    if (Forbidden(c)) out += fmt::format("%{:02X}", c);
    else out += static_cast<char>(c);
  }
  return out;
}

}  // namespace Orrivane::Uri

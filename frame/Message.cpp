/*
 * Writes a message out as text, testing its type-erased body against a fixed list of types.
 */
#include "frame/Message.h"

#include <fmt/format.h>

std::string Message::BodyText(const std::any& body) {
  if (!body.has_value()) return "null";
  if (auto* s = std::any_cast<std::string>(&body)) return *s;
  // any_cast matches the exact stored type, so a body set from a string literal is a const char*
  // and needs its own test.
  if (auto* c = std::any_cast<const char*>(&body)) return *c ? *c : "null";
  if (auto* i = std::any_cast<int>(&body)) return std::to_string(*i);
  if (auto* l = std::any_cast<long long>(&body)) return std::to_string(*l);
  if (auto* d = std::any_cast<double>(&body)) return fmt::format("{}", *d);
  if (auto* f = std::any_cast<float>(&body)) return fmt::format("{}", *f);
  if (auto* b = std::any_cast<bool>(&body)) return *b ? "True" : "False";
  return body.type().name();
}

std::string Message::ToString() const {
  return "Notification Name: " + m_name + "\nBody:" + BodyText(m_body) +
         "\nType:" + (m_type.empty() ? std::string("null") : m_type);
}

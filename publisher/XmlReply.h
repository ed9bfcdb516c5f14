#pragma once

#include <memory>
#include <string>

namespace Orrivane {

// A service reply read as XML: its root element's name, attributes and child texts. A body that is no XML
// is not Valid and answers every question with "no" or the empty text.
class XmlReply {
 public:
  explicit XmlReply(const std::string& body);
  ~XmlReply();
  XmlReply(const XmlReply&) = delete;
  XmlReply& operator=(const XmlReply&) = delete;

  bool Valid() const;
  // The root element is named `name`.
  bool Root(const char* name) const;
  bool HasAttribute(const char* name) const;
  std::string Attribute(const char* name) const;
  bool HasChild(const char* name) const;
  // The text of the root's child, trimmed of surrounding white space when asked.
  std::string ChildText(const char* name, bool trimmed = false) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The text without surrounding white space.
std::string Trimmed(const std::string& text);

}  // namespace Orrivane

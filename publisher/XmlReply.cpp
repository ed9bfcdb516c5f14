/*
 * Parses a reply once in the constructor and answers later questions from the kept document. The
 * root node is only a handle into that document, so both live together in State. For an invalid
 * body the root stays a null node, which pugixml allows to be queried and which gives empty
 * results.
 */
#include "publisher/XmlReply.h"

#include <pugixml.hpp>

#include <cctype>

namespace Orrivane {

struct XmlReply::State {
  pugi::xml_document document;
  pugi::xml_node root;
  bool valid = false;
};

XmlReply::XmlReply(const std::string& body) : state_(std::make_unique<State>()) {
  state_->valid = !body.empty() && state_->document.load_string(body.c_str()) && state_->document.document_element();
  if (state_->valid) state_->root = state_->document.document_element();
}

// Defined here because deleting State needs its full type.
XmlReply::~XmlReply() = default;

bool XmlReply::Valid() const { return state_->valid; }

// The valid check keeps Root("") false for an invalid body, whose null node has an empty name too.
bool XmlReply::Root(const char* name) const { return state_->valid && std::string(state_->root.name()) == name; }

bool XmlReply::HasAttribute(const char* name) const { return static_cast<bool>(state_->root.attribute(name)); }

// A missing attribute and an empty one both give ""; HasAttribute tells them apart.
std::string XmlReply::Attribute(const char* name) const { return state_->root.attribute(name).value(); }

bool XmlReply::HasChild(const char* name) const { return static_cast<bool>(state_->root.child(name)); }

std::string XmlReply::ChildText(const char* name, bool trimmed) const {
  std::string text = state_->root.child(name).text().get();
  return trimmed ? Trimmed(text) : text;
}

std::string Trimmed(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  return text.substr(b, e - b);
}

}  // namespace Orrivane

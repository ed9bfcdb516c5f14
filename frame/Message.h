#pragma once

#include "frame/IController.h"

class Message : public IMessage {
 public:
  explicit Message(std::string name) : m_name(std::move(name)) {}
  Message(std::string name, std::any body) : m_name(std::move(name)), m_body(std::move(body)) {}
  Message(std::string name, std::any body, std::string type)
      : m_name(std::move(name)), m_type(std::move(type)), m_body(std::move(body)) {}

  const std::string& Name() const override { return m_name; }
  const std::any& Body() const override { return m_body; }
  void SetBody(std::any body) override { m_body = std::move(body); }
  const std::string& Type() const override { return m_type; }
  void SetType(std::string type) override { m_type = std::move(type); }
  // "Notification Name: x\nBody:<body text or null>\nType:<type or null>".
  std::string ToString() const override;

  // The text of a message body: strings and numbers as themselves, "null" for no body.
  static std::string BodyText(const std::any& body);

 private:
  std::string m_name;
  std::string m_type;
  std::any m_body;
};

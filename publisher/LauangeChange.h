#pragma once

#include "engine/core/Component.h"

#include <map>
#include <string>
#include <vector>

namespace Orrivane {

enum class Lauange { Chinese = 0, English = 1 };

// Fills the publisher panels' labels in English or Chinese. The labels of each group are named by their
// paths below this component's object.
class LauangeChange : public engine::Component {
 public:
  Lauange _lauange = Lauange::English;
  // Group name ("signIn", "password", ...) -> label paths.
  std::map<std::string, std::vector<std::string>> labels;

  static Lauange lauange;

  void english();
  void chinese();
  // The text of a group in a language; empty for an unknown group.
  static std::string TextOf(const std::string& group, Lauange language);

 protected:
  void Start() override;

 private:
  void Fill(Lauange language);
};

}  // namespace Orrivane

/*
 * Queues labels on the current engine while a component's GUI pass runs, copying the text and the
 * owner's name so entries outlive the call.
 */
#include "engine/core/GUI.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

void GUI::Label(const Rect& position, std::string_view text, const GUIStyle& style) {
  Engine* engine = Engine::Current();
  if (!engine || !engine->guiComponent_) {
    LogError("GUI.Label outside a GUI pass: \"{}\"", text);
    return;
  }
  engine->guiLabels_.push_back({position, std::string(text), style, engine->guiComponent_->Name()});
}

}  // namespace engine

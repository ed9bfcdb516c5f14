/*
 * Draws the running game time as a label, styled once when the component awakes.
 */
#include "services/Clock.h"

#include "engine/core/Engine.h"

#include <fmt/format.h>

void Clock::Awake() {
  m_Style.fontSize = 30;
  m_Style.textColor = {0, 1, 1, 1};
}

void Clock::OnGUI() { engine::GUI::Label(m_Position, fmt::format("{:.2f}", GetEngine().Time().time), m_Style); }

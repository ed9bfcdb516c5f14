#pragma once

// Registers the displays, small widgets, count-downs and UI effects for scene files and templates.
void RegisterWidgetComponentTypes();

#pragma once

struct lua_State;

// Binds the text component, the input field, and the UI toolkit's rich texts, input-field aids, sprite-digit
// text and text effects.
void BindTexts(lua_State* L);

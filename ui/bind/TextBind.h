#pragma once

struct lua_State;

// Binds the text component, the input field and the UI toolkit's texts and input-field aids.
void BindTexts(lua_State* L);

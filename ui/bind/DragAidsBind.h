#pragma once

struct lua_State;

// Binds the drag and motion aids: the draggable element, the curve column and the card row.
void BindDragAids(lua_State* L);

#pragma once

struct lua_State;

// The login manager's four events as scripts see them. Reading one gives a handle: `h + f` subscribes f
// (once; a function already subscribed stays as it is), `h - f` unsubscribes it, `h(...)` raises the event.
// Writing one takes what `+` or `-` gave back (nothing more happens), a function (it becomes the scripts'
// only subscriber) or nil (the scripts' subscribers leave). The frame's own subscribers are never touched,
// and a script error in a subscriber is logged, not raised into the frame code that raised the event.
void BindLoginEvents(lua_State* L);

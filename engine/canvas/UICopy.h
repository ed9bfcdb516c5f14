#pragma once

namespace engine {

class GameObject;

// A new copy of a UI object tree as it is drawn: names, active flags, layers, rectangles, transforms, images
// and texts. Other components (handlers, scripts) are not copied: the copy is the object's picture, for
// example a dragged icon. Under `parent` (a scene root when null).
GameObject* CopyUIObject(const GameObject& source, GameObject* parent);

}  // namespace engine

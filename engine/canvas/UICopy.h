#pragma once

namespace engine {

class GameObject;

// A new copy of a UI object tree as it is drawn: names, active flags, layers, rectangles, transforms, images
// and texts. Other components (handlers, scripts) are not copied: the copy is the object's picture, for
// example a dragged icon. Under `parent` (a scene root when null).
GameObject* CopyUIObject(const GameObject& source, GameObject* parent);

// A new instance of a UI object tree under `parent` (a scene root when null): objects built from a scene
// description are made again from it with all their components (see SceneFile::Instantiate), and every
// object takes the original's rectangle, image and text as they stand now. Never null.
GameObject* InstantiateUIObject(GameObject& original, GameObject* parent);

}  // namespace engine

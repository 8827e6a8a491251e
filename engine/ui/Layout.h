#pragma once

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace engine::ui {

// Shown: active in the hierarchy and under at least one canvas, with every
// canvas on the way up enabled. This is what the window draws and hit-tests.
bool IsShown(const GameObject& object);
// The object is shown and the component is enabled.
bool IsShown(const Component& widget);

}  // namespace engine::ui

// Where the things of the room are drawn on the screen, as a camera sees them: the bounds in screen
// pixels of a mesh, a world picture, a world text (its length estimated from an average character
// width), or of everything drawn of an object and below it. None when behind the camera.
#pragma once
#include <optional>

#include "platform/Math.h"

namespace platform {

class Camera;
class GameObject;
class Image;
class Renderer;
class Text;

/// A character's width as a share of the font size (DejaVu Sans, with room to spare).
constexpr float kAverageCharWidth = 0.62f;

std::optional<Rect> ScreenBounds(const Camera& camera, const Renderer& mesh);
/// A picture with no canvas above it, as the renderer draws it about its object.
std::optional<Rect> ScreenBounds(const Camera& camera, const Image& picture);
/// A text with no canvas above it, laid out as the renderer does about its anchor.
std::optional<Rect> ScreenBounds(const Camera& camera, const Text& text);
/// Everything drawn of `object` and the active objects below it: its visible meshes, world pictures
/// and world texts, counting the disabled ones too when `evenDisabled` (what would be drawn).
std::optional<Rect> DrawnBounds(const Camera& camera, GameObject& object, bool evenDisabled = false);

}  // namespace platform

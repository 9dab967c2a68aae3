// Interface widgets: screen-space canvases, rectangle transforms, images, texts, sliders, buttons,
// scroll views, and the pointer events the UiSystem routes to them.
//
// A widget's world position is its position in screen pixels (origin bottom-left, y up, z = 0); a
// RectTransform places its object relative to the parent's rectangle through anchors and pivot and
// keeps the object's Transform as the one source of truth, so tweens that move the transform move
// the widget. Draw order (and so hit order): canvases by sortingOrder, then creation; inside a canvas
// depth-first, later siblings on top.
//
//   struct Shelf : Component, IPointerDownHandler { void OnPointerDown(PointerEventData& e) override; };
//   if (world.system<UiSystem>().IsPointerOverWidget()) return;  // a widget took this tap
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/World.h"

namespace platform {

class Camera;
class Canvas;

/// Places a widget in its parent's rectangle. Setters keep the anchored position (and those of the
/// descendants) the way a layout would when a rectangle changes.
class RectTransform : public Component {
public:
    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    /// Size minus the size of the anchor rectangle (the plain size when both anchors are equal).
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);

    /// Position of the pivot relative to the anchors' reference point (in parent units).
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 p);

    /// The rectangle in local units, relative to the pivot.
    Rect rect() const;
    /// The rectangle of the parent widget (empty for a root).
    Rect parentRect() const;
    RectTransform* parentRectTransform() const;
    /// The four corners in world space (screen pixels for a screen-space widget):
    /// bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    /// The axis-aligned bounds of the world corners.
    Rect screenRect() const;
    /// Whether a screen point falls inside the (possibly rotated or scaled) rectangle.
    bool ContainsScreenPoint(Vector2 screenPoint) const;
    Canvas* canvas() const;

    std::string TypeName() const override { return "RectTransform"; }

    /// Runs `change` (which alters this rectangle) and gives this widget and every widget below it
    /// its anchored position back, as a layout does when a rectangle changes.
    void KeepLayoutWhile(const std::function<void()>& change);

private:
    Vector2 AnchorReference() const;  // in the parent's local space
    Vector2 anchorMin_{0.5f}, anchorMax_{0.5f}, pivot_{0.5f}, sizeDelta_{100, 100};
};

/// A screen-space root of widgets. Its object's RectTransform (added when missing) is kept the size
/// of the screen (divided by scaleFactor), centred on it; creating a canvas starts the UiSystem.
class Canvas : public Component {
public:
    int sortingOrder = 0;
    float scaleFactor = 1;
    /// When set, the interface is laid out for a screen of this size: each fit sets scaleFactor so
    /// that a rectangle of this size just fits the screen's centred safe area.
    Vector2 referenceResolution{0};

    RectTransform* rectTransform() const;
    /// True when no canvas is above this one (only root canvases follow the screen).
    bool isRootCanvas() const;
    /// The size of a root canvas's rectangle: the screen divided by scaleFactor.
    Vector2 size() const;
    /// Fits a root canvas to the screen (done at creation and whenever the screen changes).
    void FitToScreen();
    void Awake() override;
    std::string TypeName() const override { return "Canvas"; }

private:
    Vector2 fitted_{0};  // the size last fitted to (0 until the first fit)
};

/// The base of drawn widgets; raycast targets receive pointer presses.
class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    RectTransform* rectTransform() const;
    /// Inside scroll views, the part of the screen the graphic may draw on (the viewports'
    /// intersection, possibly empty) and true; false when nothing clips it.
    bool ClipRect(Rect& out) const;
};

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    std::string sprite;  // name of a procedural image; empty draws a plain rectangle
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float v);  // clamped to 0..1
    std::string TypeName() const override { return "Image"; }

private:
    float fillAmount_ = 1;
};

enum class TextAlignment { Left, Center, Right };

/// A text line or paragraph. Under a canvas fontSize is pixels; on a 3D object (no canvas above it)
/// the text is drawn in the world at its transform, `worldUnitsPerPixel` world units per font pixel.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }  // labels do not swallow taps unless asked to
    std::string text;
    float fontSize = 32;
    TextAlignment alignment = TextAlignment::Center;
    bool bold = false;
    float worldUnitsPerPixel = 0.01f;
    /// True when no canvas is above the text.
    bool isWorldSpace() const;
    std::string TypeName() const override { return "Text"; }
};

/// A list of callbacks (a button's click, a slider's change).
template <class... Args>
class UiEvent {
public:
    void AddListener(std::function<void(Args...)> f) { listeners_.push_back(std::move(f)); }
    void RemoveAllListeners() { listeners_.clear(); }
    void Invoke(Args... args) const {
        auto copy = listeners_;  // a listener may add or remove listeners
        for (auto& f : copy) f(args...);
    }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

private:
    std::vector<std::function<void(Args...)>> listeners_;
};

struct PointerEventData {
    Vector2 position{0};       // the pointer now
    Vector2 delta{0};          // since the previous event
    Vector2 pressPosition{0};  // where the press began
    Ref<GameObject> pointerPress;  // the object that took the press
    bool dragging = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
/// Takes the mouse wheel while the pointer is over it.
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    /// `notches` turns of the wheel, positive away from the player.
    virtual void OnScroll(float notches) = 0;
};

/// Clicks when released over itself after a press on itself. Needs a raycast-target graphic on its
/// object or a child (its image).
class Button : public Component, public IPointerClickHandler {
public:
    bool interactable = true;
    UiEvent<> onClick;
    void OnPointerClick(PointerEventData& e) override;
    std::string TypeName() const override { return "Button"; }
};

/// A value between minValue and maxValue, shown by stretching `fillRect` (anchorMax.x = normalised).
/// Display only: the player does not drag it.
class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v);  // clamped (and rounded with wholeNumbers)
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    std::string TypeName() const override { return "Slider"; }

private:
    void UpdateVisuals();
    float value_ = 0;
};

/// A vertical scroll view: dragging inside it moves `content` (anchored at the top) up and down
/// within its own rectangle (the viewport); widgets outside the viewport take no presses.
class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    Ref<RectTransform> content;
    bool vertical = true;
    float pixelsPerNotch = 60;  // how far one turn of the mouse wheel moves the content

    /// 1 = top, 0 = bottom (1 when the content fits).
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    /// The wheel turned away from the player shows what is further up.
    void OnScroll(float notches) override;
    std::string TypeName() const override { return "ScrollRect"; }

private:
    float ScrollRange() const;
};

/// Routes the frame's pointer events to widgets (created by the first Canvas, or on demand).
/// Press: to the topmost raycast target under the pointer (the first object from it up the parents
/// with a down or click handler). Drag and release: to the objects that took the press and the drag,
/// wherever the pointer is now. Click: on release over the pressed object.
class UiSystem : public WorldSystem {
public:
    explicit UiSystem(World& world);

    /// Pixels the pointer must move from the press before a drag begins.
    float dragThreshold = 5;

    /// True when the pointer is over a raycast target now, or this frame's (or the held) press went
    /// to a widget: game code ignores such taps in the world.
    bool IsPointerOverWidget() const;
    /// True when this frame's press went to a widget.
    bool pressTakenThisFrame() const { return pressTaken_; }
    GameObject* pressedObject() const { return press_.pointerPress.Get(); }

    /// The topmost raycast-target graphic under a screen point, or nullptr.
    Graphic* RaycastTopmost(Vector2 screenPoint) const;
    /// Active canvases in draw order.
    std::vector<Canvas*> CanvasesInDrawOrder() const;
    /// Active, enabled graphics of the active canvases in draw order (for the renderer too): a list
    /// of the system's own, refilled by the next call (a frame allocates nothing for it).
    const std::vector<Graphic*>& GraphicsInDrawOrder() const;

    void OnInputPhase() override;

private:
    void PointerDown(Vector2 p);
    void PointerMove(Vector2 p);
    void PointerUp(Vector2 p);
    void FillCanvasesInDrawOrder(std::vector<Canvas*>& out) const;
    World& world_;
    mutable std::vector<Canvas*> canvases_;    // working lists (GraphicsInDrawOrder, RaycastTopmost)
    mutable std::vector<Graphic*> graphics_;
    PointerEventData press_;
    Ref<GameObject> dragTarget_;
    Ref<GameObject> pressHit_;  // the object that was hit by the press
    bool pressed_ = false;
    bool eligibleForClick_ = false;
    bool heldTaken_ = false;  // the press that ended this frame had gone to a widget
    bool pressTaken_ = false;
    Vector2 last_{0};
    uint32_t screenVersion_ = 0;  // of the screen the canvases were last fitted to
};

/// A new widget object under `parent` (nullptr for a root): its anchors, anchored position, size
/// and pivot.
GameObject* CreateWidget(World& world, const std::string& name, GameObject* parent, Vector2 anchorMin,
                         Vector2 anchorMax, Vector2 position, Vector2 size, Vector2 pivot = {0.5f, 0.5f});
/// A widget that fills its parent's rectangle (a panel).
GameObject* CreateStretchedWidget(World& world, const std::string& name, GameObject* parent);

struct RectTransformUtility {
    /// The point of `rect`'s local space (relative to its pivot) under a screen point. `camera` is
    /// nullptr for screen-space widgets; for others the pointer ray meets the rectangle's plane.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint);
};

}  // namespace platform

// Interface widgets: rectangle layout, canvases, widget state, and the pointer event router.
//
// Sections: rectangles | canvases and widgets | scroll views | routing.
#include "platform/Ui.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"

namespace platform {

// ---- rectangles ----

RectTransform* RectTransform::parentRectTransform() const {
    // Only the direct parent counts: a plain object between two widgets leaves the lower one with
    // an empty parent rectangle.
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::parentRect() const {
    RectTransform* p = parentRectTransform();
    return p ? p->rect() : Rect{};
}

// Nothing is cached: the size is worked out through parentRect, which calls rect on the parent,
// and so on up to a root canvas or an object whose parent is no widget.
Rect RectTransform::rect() const {
    Vector2 size;
    Vector2 pivot = pivot_;
    Canvas* own = gameObject().GetComponent<Canvas>();
    // A root canvas takes its size from the screen and a centred pivot; its own anchors, pivot and
    // size delta play no part in the result.
    if (own && own->isRootCanvas()) {
        size = own->size();
        pivot = Vector2(0.5f);
    } else {
        const Rect pr = parentRect();
        // In a 400 by 300 parent, anchors 0 to 1 with a size delta of -20 give 380 by 280, while
        // equal anchors leave just the size delta.
        size = (anchorMax_ - anchorMin_) * pr.size() + sizeDelta_;
    }
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// The pivot picks a point between the two anchors. In a parent spanning x from -200 to 200,
// anchors 0 and 1 with a pivot of 0.25 give -200 + 400 * 0.25 = -100.
Vector2 RectTransform::AnchorReference() const {
    const Rect pr = parentRect();
    const Vector2 aMin = pr.min() + anchorMin_ * pr.size();
    const Vector2 aMax = pr.min() + anchorMax_ * pr.size();
    return aMin + (aMax - aMin) * pivot_;
}

Vector2 RectTransform::anchoredPosition() const {
    // The anchored position is not stored but derived from the Transform, so moving the transform
    // directly shows up here at once.
    return Vector2(transform().localPosition()) - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
    const Vector2 ref = AnchorReference();
    const Vector3 local = transform().localPosition();
    // Layout is two-dimensional, so the depth set on the transform is carried over.
    transform().SetLocalPosition({ref.x + p.x, ref.y + p.y, local.z});
}

// Records the anchored position of this widget and those below it, runs the change, then writes
// the positions back. If an anchor moves from 0.5 to 1 in a centred parent 400 wide, the reference
// goes from 0 to 200, and a widget anchored at 10 gets local x 210 instead of 10.
void RectTransform::KeepLayoutWhile(const std::function<void()>& change) {
    // The working lists are kept from call to call (a layout that moves every frame allocates
    // nothing); a call made while another runs has lists of its own.
    static std::vector<std::pair<Ref<RectTransform>, Vector2>> keptLists;
    static std::vector<Transform*> stackLists;
    static bool busy = false;
    std::vector<std::pair<Ref<RectTransform>, Vector2>> ownKept;
    std::vector<Transform*> ownStack;
    // Remembers whether an outer call is using the static lists, since clearing them here would
    // lose the positions it has yet to restore.
    const bool nested = busy;
    auto& kept = nested ? ownKept : keptLists;  // pre-order: parents first
    auto& stack = nested ? ownStack : stackLists;
    busy = true;
    kept.clear();
    stack.assign(1, &transform());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (RectTransform* r = t->gameObject().GetComponent<RectTransform>()) kept.emplace_back(*r, r->anchoredPosition());
        const auto& ch = t->children();
        // Children are pushed from the last so that the first one is popped next, which keeps
        // siblings in their own order.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
    }
    // The positions must all have been read by now, because the reference points they are measured
    // from depend on the values about to change.
    change();
    for (auto& [r, p] : kept)
        if (RectTransform* rt = r.Get()) rt->SetAnchoredPosition(p);
    kept.clear();
    // An inner call leaves the flag set for the outer one; the outermost call clears it.
    busy = nested;
}

// A setting set to what it is changes nothing (a slider sets its fill's anchors every frame).
void RectTransform::SetAnchorMin(Vector2 v) {
    if (v != anchorMin_) KeepLayoutWhile([&] { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(Vector2 v) {
    if (v != anchorMax_) KeepLayoutWhile([&] { anchorMax_ = v; });
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    // Both anchors change inside one pass, so the subtree is walked once and no half-changed
    // rectangle is laid out.
    if (min == anchorMin_ && max == anchorMax_) return;
    const Vector2 both[2] = {min, max};
    KeepLayoutWhile([this, &both] {  // two pointers: the function keeps them without the heap
        anchorMin_ = both[0];
        anchorMax_ = both[1];
    });
}
void RectTransform::SetPivot(Vector2 v) {
    if (v != pivot_) KeepLayoutWhile([&] { pivot_ = v; });
}
void RectTransform::SetSizeDelta(Vector2 v) {
    if (v != sizeDelta_) KeepLayoutWhile([&] { sizeDelta_ = v; });
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    const Rect r = rect();
    const Transform& t = transform();
    corners[0] = t.TransformPoint({r.x, r.y, 0});
    corners[1] = t.TransformPoint({r.x, r.y + r.height, 0});
    corners[2] = t.TransformPoint({r.x + r.width, r.y + r.height, 0});
    corners[3] = t.TransformPoint({r.x + r.width, r.y, 0});
}

Rect RectTransform::screenRect() const {
    Vector3 c[4];
    GetWorldCorners(c);
    Vector2 lo(c[0]), hi(c[0]);
    // Any corner can be the extreme one once the widget is rotated: a square of side 100 turned by
    // 45 degrees has bounds about 141 wide.
    for (int i = 1; i < 4; ++i) {
        lo = glm::min(lo, Vector2(c[i]));
        hi = glm::max(hi, Vector2(c[i]));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    // The point is brought into local space instead of comparing bounds, so the empty corners
    // around a rotated widget do not count as hits.
    const Vector3 local = transform().InverseTransformPoint({screenPoint.x, screenPoint.y, 0});
    return rect().Contains(Vector2(local));
}

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
    Vector3 world{screenPoint.x, screenPoint.y, 0};
    // Without a camera the screen point already is the world point, as screen-space widgets live
    // in pixel coordinates.
    if (camera) {
        const Ray ray = camera->ScreenPointToRay(screenPoint);
        const Plane plane(rect.transform().forward(), rect.transform().position());
        float enter = 0;
        // When the ray does not meet the plane, the call fails and localPoint keeps what the
        // caller had in it.
        if (!plane.Raycast(ray, enter)) return false;
        world = ray.GetPoint(enter);
    }
    const Vector3 local = rect.transform().InverseTransformPoint(world);
    // A rectangle scaled to zero has no usable inverse, which can yield infinite or NaN
    // coordinates; these are reported as a miss.
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;
    localPoint = Vector2(local);
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
    return rect.ContainsScreenPoint(screenPoint);
}

// ---- canvases and widgets ----

RectTransform* Canvas::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

bool Canvas::isRootCanvas() const {
    // The search begins at the parent so that this canvas is not taken for one above itself.
    Transform* p = transform().parent();
    return !p || !p->gameObject().GetComponentInParent<Canvas>();
}

Vector2 Canvas::size() const {
    // Once fitted, this size wins over the live screen and scaleFactor, so a later change to
    // scaleFactor shows only after the next FitToScreen.
    if (fitted_ != Vector2(0)) return fitted_;
    const Screen& s = gameObject().world().screen();
    const float k = scaleFactor > 0 ? scaleFactor : 1.f;
    return Vector2(static_cast<float>(s.width), static_cast<float>(s.height)) / k;
}

// Sizes a root canvas in layout units, then scales its transform so that one unit covers k pixels.
// A nested canvas is left alone, as its rectangle follows its parent like that of other widgets.
void Canvas::FitToScreen() {
    if (!isRootCanvas()) return;
    RectTransform* rt = rectTransform();
    if (!rt) rt = gameObject().AddComponent<RectTransform>();
    const Screen& s = gameObject().world().screen();
    float k = scaleFactor > 0 ? scaleFactor : 1.f;
    if (referenceResolution.x > 0 && referenceResolution.y > 0) {
        Rect room = s.centredSafeArea();
        // An empty safe area would give a scale of zero, by which the screen size is divided
        // below, so the whole screen stands in for it.
        if (room.width <= 0 || room.height <= 0) room = {0, 0, float(s.width), float(s.height)};
        // The smaller ratio makes both sides fit. On a 960 by 1080 screen with a full safe area
        // and a 1920 by 1080 reference, k is min(0.5, 1) = 0.5 and the canvas is 1920 by 2160
        // units.
        k = std::min(room.width / referenceResolution.x, room.height / referenceResolution.y);
    }
    // The layout is kept as it stands under the old size and scale, so both change inside.
    rt->KeepLayoutWhile([&] {
        scaleFactor = k;
        fitted_ = Vector2(static_cast<float>(s.width), static_cast<float>(s.height)) / k;
        // When the pivot differs, this starts a nested KeepLayoutWhile, which works on lists of
        // its own.
        rt->SetPivot(Vector2(0.5f));
    });
    transform().SetLocalScale(Vector3(k, k, 1));
    // With the pivot in the middle, placing it at the screen's centre makes the rectangle cover
    // the screen exactly.
    transform().SetPosition({s.width * 0.5f, s.height * 0.5f, 0});
}

void Canvas::Awake() {
    // Called for its effect: asking the world for the system makes sure there is one to route
    // events to this canvas.
    gameObject().world().system<UiSystem>();
    FitToScreen();
}

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

void Image::SetFillAmount(float v) { fillAmount_ = std::clamp(v, 0.f, 1.f); }

bool Text::isWorldSpace() const { return gameObject().GetComponentInParent<Canvas>() == nullptr; }

void Button::OnPointerClick(PointerEventData&) {
    // The check sits here and not in the routing, so a button that is not interactable still takes
    // the press and keeps it from what lies behind.
    if (!interactable || !isActiveAndEnabled()) return;
    Audio::instance().PlayFlat(Cue::Button);
    onClick.Invoke();
}

void Slider::SetValue(float v) {
    // The limits may be given in reverse; clamp needs them in ascending order.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    const bool changed = v != value_;
    value_ = v;
    // Runs even when the value is the same, since the limits or the fill may have changed, and
    // before the listeners, so they find the fill already updated.
    UpdateVisuals();
    if (changed) onValueChanged.Invoke(v);
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero and count as empty. Reversed limits work too: from 10 to
    // 0, a value of 2.5 gives -7.5 / -10 = 0.75.
    return maxValue == minValue ? 0.f : std::clamp((value_ - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.f, 1.f)); }

void Slider::UpdateVisuals() {
    RectTransform* fill = fillRect.Get();
    if (!fill) return;
    // Only the horizontal anchors are driven; the vertical ones are passed back as they were.
    fill->SetAnchors({0, fill->anchorMin().y}, {normalizedValue(), fill->anchorMax().y});
}

// ---- scroll views ----

float ScrollRect::ScrollRange() const {
    const RectTransform* c = content.Get();
    const RectTransform* view = gameObject().GetComponent<RectTransform>();
    if (!c || !view) return 0;
    // How far the content can travel: 900 units of content in a view of 300 leave 600, and content
    // that fits leaves 0.
    return std::max(0.f, c->rect().height - view->rect().height);
}

float ScrollRect::verticalNormalizedPosition() const {
    const RectTransform* c = content.Get();
    const float range = ScrollRange();
    if (!c || range <= 0) return 1;
    // The content's anchored y grows as it moves up, so the top is y = 0. With a range of 600, y =
    // 150 gives 1 - 0.25 = 0.75.
    return 1 - std::clamp(c->anchoredPosition().y / range, 0.f, 1.f);
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    RectTransform* c = content.Get();
    if (!c) return;
    // The inverse of the reading above: 0.75 with a range of 600 gives y = 150. Content that fits
    // has range 0 and goes to the top.
    const float y = (1 - std::clamp(v, 0.f, 1.f)) * ScrollRange();
    c->SetAnchoredPosition({c->anchoredPosition().x, y});
}

// Nothing to prepare, as OnDrag works from the event's delta and the content's current position.
void ScrollRect::OnBeginDrag(PointerEventData&) {}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* c = content.Get();
    if (!c || !vertical || !isActiveAndEnabled()) return;
    // Content follows the finger: dragging up shows what is further down.
    const float y = std::clamp(c->anchoredPosition().y + e.delta.y, 0.f, ScrollRange());
    c->SetAnchoredPosition({c->anchoredPosition().x, y});
}

// The content stays where the last OnDrag left it.
void ScrollRect::OnEndDrag(PointerEventData&) {}

void ScrollRect::OnScroll(float notches) {
    RectTransform* c = content.Get();
    if (!c || !vertical || !isActiveAndEnabled()) return;
    // A positive turn lowers y and so moves towards the top: from 150, one notch of 60 leads to
    // 90, and the clamp stops it at either end.
    const float y = std::clamp(c->anchoredPosition().y - notches * pixelsPerNotch, 0.f, ScrollRange());
    c->SetAnchoredPosition({c->anchoredPosition().x, y});
}

// ---- routing ----

namespace {

// The first object from `from` up the parents with an enabled component implementing I.
template <class I>
GameObject* FindHandler(GameObject* from) {
    // The search includes the starting object. A disabled handler does not count, so the event
    // passes on to an ancestor that has an enabled one.
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return &t->gameObject();
    return nullptr;
}

// Calls `f` on every enabled component of the object implementing I.
template <class I, class F>
void Execute(GameObject* go, F&& f) {
    if (!go) return;
    // Taken first (a handler may add or remove components), in a few places of the stack: an
    // object has one or two handlers of a kind, and a drag calls this every frame.
    constexpr size_t kMax = 8;
    std::array<Ref<Component>, kMax> targets;
    size_t count = 0;
    for (auto& c : go->components())
        if (dynamic_cast<I*>(c.get())) {
            assert(count < kMax && "more handlers of one kind on an object than Execute takes");
            if (count < kMax) targets[count++] = Ref<Component>(c.get());
        }
    for (size_t i = 0; i < count; ++i) {
        // Looked up again just before the call, because an earlier handler may have removed or
        // disabled this component.
        Component* c = targets[i].Get();
        if (c && c->isActiveAndEnabled()) f(*dynamic_cast<I*>(c));
    }
}

// Lists an object's own graphics before those of its children, so children are drawn over their
// parent; an inactive object cuts off its whole subtree. TopmostIn walks the exact reverse, and
// the two orders must change together or presses would land on something other than what is seen
// on top.
void CollectGraphics(GameObject& go, std::vector<Graphic*>& out) {
    if (!go.activeInHierarchy()) return;
    for (auto& c : go.components())
        if (auto* g = ComponentCast<Graphic>(c.get()); g && g->isActiveAndEnabled()) out.push_back(g);
    for (Transform* child : go.transform().children()) CollectGraphics(child->gameObject(), out);
}

// Widgets inside a scroll view take no presses outside its viewport.
bool ClippedOut(const Graphic& g, Vector2 p) {
    // Starting at the parent leaves a graphic on the scroll view's own object, such as its
    // background, unclipped by that view.
    for (Transform* t = g.transform().parent(); t; t = t->parent()) {
        GameObject& go = t->gameObject();
        auto* scroll = go.GetComponent<ScrollRect>();
        auto* rt = go.GetComponent<RectTransform>();
        // With nested scroll views, missing a single viewport is enough to be clipped out.
        if (scroll && scroll->isActiveAndEnabled() && rt && !rt->ContainsScreenPoint(p)) return true;
    }
    return false;
}

// The topmost graphic of one tree that takes a press at `p`: the tree is searched in the reverse of
// its drawing order (the children from the last, each before its parent's own graphics), so the
// search ends at the first hit instead of listing every graphic first.
Graphic* TopmostIn(GameObject& go, Vector2 p) {
    if (!go.activeInHierarchy()) return nullptr;
    const std::vector<Transform*>& children = go.transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Graphic* g = TopmostIn((*it)->gameObject(), p)) return g;
    const auto& components = go.components();
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        auto* g = ComponentCast<Graphic>(it->get());
        // A graphic that takes no presses is passed over, so the search goes on to whatever is
        // drawn beneath it.
        if (!g || !g->isActiveAndEnabled() || !g->raycastTarget) continue;
        RectTransform* rt = g->rectTransform();
        if (rt && rt->ContainsScreenPoint(p) && !ClippedOut(*g, p)) return g;
    }
    return nullptr;
}

}  // namespace

bool Graphic::ClipRect(Rect& out) const {
    bool clipped = false;
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        GameObject& go = t->gameObject();
        auto* scroll = go.GetComponent<ScrollRect>();
        auto* rt = go.GetComponent<RectTransform>();
        if (!scroll || !scroll->isActiveAndEnabled() || !rt) continue;
        const Rect view = rt->screenRect();
        // The first viewport found is taken whole, as there is nothing yet to intersect it with;
        // when none is found, out stays untouched.
        if (!clipped) {
            out = view;
            clipped = true;
            continue;
        }
        const float x0 = std::max(out.x, view.x), y0 = std::max(out.y, view.y);
        const float x1 = std::min(out.x + out.width, view.x + view.width);
        const float y1 = std::min(out.y + out.height, view.y + view.height);
        // Viewports that do not overlap would give a negative extent. One ending at y = 100 and
        // another starting at y = 150 give -50, which becomes a height of 0.
        out = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    return clipped;
}

UiSystem::UiSystem(World& world) : world_(world) {}

std::vector<Canvas*> UiSystem::CanvasesInDrawOrder() const {
    std::vector<Canvas*> out;
    FillCanvasesInDrawOrder(out);
    return out;
}

void UiSystem::FillCanvasesInDrawOrder(std::vector<Canvas*>& out) const {
    out.clear();
    // Nested canvases are left out because their graphics are reached through the tree of the root
    // above them; their own sortingOrder therefore has no effect here.
    for (Canvas* c : world_.ObjectsOfType<Canvas>())
        if (c->enabled() && c->isRootCanvas()) out.push_back(c);
    // By sorting order, equal ones as found: an insertion sort (a handful of canvases) takes no
    // buffer from the heap, as a stable sort would.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j]->sortingOrder < out[j - 1]->sortingOrder; --j) std::swap(out[j], out[j - 1]);
}

const std::vector<Graphic*>& UiSystem::GraphicsInDrawOrder() const {
    FillCanvasesInDrawOrder(canvases_);
    graphics_.clear();
    for (Canvas* c : canvases_) CollectGraphics(c->gameObject(), graphics_);
    return graphics_;
}

Graphic* UiSystem::RaycastTopmost(Vector2 p) const {
    // Refills the shared canvas list but not graphics_, so a list obtained from
    // GraphicsInDrawOrder survives a raycast.
    FillCanvasesInDrawOrder(canvases_);
    // Canvases are tried from the last drawn, so a hit on an upper canvas hides the ones below it.
    for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it)
        if (Graphic* g = TopmostIn((*it)->gameObject(), p)) return g;
    return nullptr;
}

void UiSystem::OnInputPhase() {
    const Screen& s = world_.screen();
    // Refitting comes before the events, so that this frame's presses are tested against the new
    // layout.
    if (s.version != screenVersion_) {
        screenVersion_ = s.version;
        for (Canvas* c : CanvasesInDrawOrder()) c->FitToScreen();
    }
    pressTaken_ = false;
    // Must be taken before the events run: PointerUp clears both values, yet the frame in which a
    // widget's press ends should still count as the widget's.
    heldTaken_ = pressed_ && pressHit_;
    // Events are replayed in order, so a press and release within one frame still make a complete
    // click.
    for (const PointerEvent& e : world_.input().frameEvents()) {
        switch (e.phase) {
            case PointerPhase::Down: PointerDown(e.position); break;
            case PointerPhase::Move: PointerMove(e.position); break;
            case PointerPhase::Up: PointerUp(e.position); break;
        }
    }
    if (const float notches = world_.input().wheel(); notches != 0) {
        Graphic* hit = RaycastTopmost(world_.input().mousePosition());
        if (GameObject* target = FindHandler<IScrollHandler>(hit ? &hit->gameObject() : nullptr))
            for (auto& c : target->components())
                if (auto* h = dynamic_cast<IScrollHandler*>(c.get()); h && c->isActiveAndEnabled()) {
                    h->OnScroll(notches);
                    // Only the object's first enabled scroll handler gets the wheel, and leaving
                    // at once means the component list is not touched after the handler ran.
                    break;
                }
    }
}

bool UiSystem::IsPointerOverWidget() const {
    // The three flags cover a press held when the frame began, one made during this frame even if
    // already released, and one still down. Only without these does the pointer's present position
    // decide.
    if (heldTaken_ || pressTaken_ || (pressed_ && pressHit_)) return true;
    return RaycastTopmost(world_.input().mousePosition()) != nullptr;
}

void UiSystem::PointerDown(Vector2 p) {
    if (pressed_) PointerUp(last_);  // a lost release: end the old press first
    last_ = p;
    pressed_ = true;
    press_ = PointerEventData{};
    press_.position = press_.pressPosition = p;
    eligibleForClick_ = true;
    Graphic* hit = RaycastTopmost(p);
    GameObject* hitGo = hit ? &hit->gameObject() : nullptr;
    pressHit_ = hitGo ? Ref<GameObject>(*hitGo) : nullptr;
    // Stays true once set, so a second press in the same frame that misses the widgets does not
    // hide the first one.
    pressTaken_ = pressTaken_ || hitGo != nullptr;
    GameObject* target = FindHandler<IPointerDownHandler>(hitGo);
    if (target) Execute<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(press_); });
    // A click handler is looked for only when no object up the parents takes the press itself; a
    // plain button becomes the pressed object this way.
    if (!target) target = FindHandler<IPointerClickHandler>(hitGo);
    press_.pointerPress = target ? Ref<GameObject>(*target) : nullptr;
    // The drag target is found separately from the pressed object: with a button inside a scroll
    // view, the button gets the press and the scroll view the drag.
    dragTarget_ = FindHandler<IDragHandler>(hitGo);
}

void UiSystem::PointerMove(Vector2 p) {
    const Vector2 delta = p - last_;
    last_ = p;
    if (!pressed_) return;
    press_.position = p;
    press_.delta = delta;
    GameObject* drag = dragTarget_.Get();
    if (!drag) return;
    // Measured from where the press began, not from the last event, so slow movement adds up: with
    // a threshold of 5, two moves of 3 in one direction start a drag at 6.
    if (!press_.dragging && glm::length(p - press_.pressPosition) >= dragThreshold) {
        press_.dragging = true;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(press_); });
        // A drag taken by another object (a scroll view under a button) cancels the press.
        GameObject* pressed = press_.pointerPress.Get();
        if (pressed && pressed != drag) {
            Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(press_); });
            // Forgetting the object here keeps PointerUp from sending it a second OnPointerUp.
            press_.pointerPress = nullptr;
            eligibleForClick_ = false;
        }
    }
    // The target is fetched again because OnBeginDrag may have destroyed it. The move that starts
    // the drag is also delivered as its first OnDrag.
    if (press_.dragging && delta != Vector2(0) && (drag = dragTarget_.Get()))
        Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(press_); });
}

void UiSystem::PointerUp(Vector2 p) {
    if (!pressed_) return;
    // This may even begin a drag: a press at (100, 100) released at (100, 110) with no move
    // between covers 10 pixels, over the default threshold.
    if (p != last_) PointerMove(p);  // the release point counts as the drag's last position
    press_.position = p;
    press_.delta = Vector2(0);
    pressed_ = false;
    GameObject* pressed = press_.pointerPress.Get();
    if (pressed) Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(press_); });
    // Read again, since an OnPointerUp handler may have destroyed the object.
    pressed = press_.pointerPress.Get();
    // A drag by the pressed object itself leaves the click eligible; only a drag taken by another
    // object cancels it.
    if (pressed && eligibleForClick_) {
        // The hit is tested afresh at the release point, so sliding off the widget cancels the
        // click and sliding back before release restores it.
        Graphic* hit = RaycastTopmost(p);
        GameObject* under = FindHandler<IPointerClickHandler>(hit ? &hit->gameObject() : nullptr);
        if (under == pressed)
            Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(press_); });
    }
    if (press_.dragging)
        if (GameObject* drag = dragTarget_.Get())
            Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(press_); });
    press_.pointerPress = nullptr;
    // Cleared after OnEndDrag, so that handler still sees the event marked as dragging.
    press_.dragging = false;
    dragTarget_ = nullptr;
    pressHit_ = nullptr;
}

GameObject* CreateWidget(World& world, const std::string& name, GameObject* parent, Vector2 anchorMin,
                         Vector2 anchorMax, Vector2 position, Vector2 size, Vector2 pivot) {
    GameObject* go = world.CreateObject(name, parent ? &parent->transform() : nullptr);
    auto* rect = go->AddComponent<RectTransform>();
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetPivot(pivot);
    rect->SetSizeDelta(size);
    // The setters above only carry along the anchored position the new object happened to have;
    // this sets the wanted one, measured from the final anchors and pivot.
    rect->SetAnchoredPosition(position);
    return go;
}

GameObject* CreateStretchedWidget(World& world, const std::string& name, GameObject* parent) {
    // Anchors 0 to 1 with no size delta copy the parent's size, and the zero pivot puts the origin
    // at the bottom-left: in a centred parent of 400 by 300, local position (-200, -150) and
    // rectangle {0, 0, 400, 300}.
    return CreateWidget(world, name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
}

}  // namespace platform

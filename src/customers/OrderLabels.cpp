// Keeping the order labels inside the view and apart.
#include "customers/OrderLabels.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "customers/CustomerController.h"
#include "customers/CustomerManager.h"
#include "cups/CupHolder.h"
#include "effects/LookAtCamera.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "ui/InterfaceArea.h"

using platform::Vector3;

std::vector<float> SeparateLabels(const std::vector<LabelBox>& boxes, float gap) {
    std::vector<float> lift;
    std::vector<size_t> order, placed;
    SeparateLabels(boxes, gap, lift, order, placed);
    return lift;
}

void SeparateLabels(const std::vector<LabelBox>& boxes, float gap, std::vector<float>& lift,
                    std::vector<size_t>& order, std::vector<size_t>& placed) {
    lift.assign(boxes.size(), 0);
    // Placed from the lowest up, so a label only ever rises over labels already placed; equal
    // heights keep their order (a stable sort would take a buffer from the heap).
    order.resize(boxes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return boxes[a].y < boxes[b].y || (boxes[a].y == boxes[b].y && a < b); });
    placed.clear();
    for (size_t i : order) {
        const LabelBox& b = boxes[i];
        // Rise until nothing placed is in the way; each rise may meet another, so look again.
        for (bool moved = true; moved;) {
            moved = false;
            for (size_t j : placed) {
                const LabelBox& o = boxes[j];
                const float bottom = b.y + lift[i], top = bottom + b.height;
                const float otherBottom = o.y + lift[j], otherTop = otherBottom + o.height;
                const bool acrossX = std::abs(b.x - o.x) * 2 < b.width + o.width + gap * 2;
                const bool acrossY = bottom < otherTop + gap && top + gap > otherBottom;
                if (acrossX && acrossY) {
                    lift[i] = otherTop + gap - b.y;
                    moved = true;
                }
            }
        }
        placed.push_back(i);
    }
}

float ShiftIntoView(const LabelBox& box, float left, float right) {
    if (box.width >= right - left) return (left + right) * 0.5f - box.x;
    const float half = box.width * 0.5f;
    if (box.x - half < left) return left - (box.x - half);
    if (box.x + half > right) return right - (box.x + half);
    return 0;
}

void SetDrawn(platform::GameObject& object, bool drawn) {
    auto set = [drawn](platform::Component* c) {
        if (c && c->enabled() != drawn) c->SetEnabled(drawn);
    };
    set(object.GetComponent<platform::MeshRenderer>());
    set(object.GetComponent<platform::Image>());
    set(object.GetComponent<platform::Text>());
    for (platform::Transform* child : object.transform().children()) SetDrawn(child->gameObject(), drawn);
}

void OrderLabelLayout::LateUpdate() {
    const platform::Camera* camera = platform::Camera::main();
    const CustomerManager* manager = CustomerManager::Existing();
    platform::World& world = gameObject().world();
    if (!camera || !manager || !world.drawn()) return;
    const platform::Rect safe = world.screen().safeArea();
    const Vector3 right = camera->transform().right();
    std::vector<Label>& labels = labels_;
    std::vector<LabelBox>& boxes = boxes_;
    labels.clear();
    boxes.clear();
    for (const auto& ref : manager->customerPool) {
        CustomerController* customer = ref.Get();
        platform::Text* text = customer ? customer->recipeName.Get() : nullptr;
        if (!text || !text->gameObject().activeInHierarchy() || text->text.empty()) continue;
        const Vector3 rest = customer->transform().TransformPoint(customer->recipeNameOffset);
        const Vector3 at = camera->WorldToScreenPoint(rest);
        if (at.z <= 0) continue;
        const float worldHeight = text->fontSize * text->worldUnitsPerPixel;
        const float height = camera->WorldToScreenPoint(rest + Vector3(0, worldHeight, 0)).y - at.y;
        const float across = camera->WorldToScreenPoint(rest + right * worldHeight).x - at.x;
        if (height <= 0 || across <= 0) continue;
        // Measured where it rests, turned as it is drawn (a name at the side of the view is seen a
        // little askew, so its box is wider and taller than the text).
        text->transform().SetPosition(rest);
        LookAtCamera::Face(text->transform(), *camera);
        const std::optional<platform::Rect> drawn = platform::ScreenBounds(*camera, *text);
        if (!drawn) continue;
        LabelBox box{drawn->center().x, drawn->y, drawn->width, drawn->height};
        // Only a name whose customer is in the view comes in from the side; others stay with theirs.
        const bool inView = at.x >= safe.x && at.x <= safe.x + safe.width;
        const float shift = inView ? ShiftIntoView(box, safe.x + kSideMargin, safe.x + safe.width - kSideMargin) : 0;
        box.x += shift;
        labels.push_back({text, rest, height / worldHeight, across / worldHeight, shift, inView, box.y});
        boxes.push_back(box);
    }
    SeparateLabels(boxes, 4, lift_, order_, placed_);
    const std::vector<float>& lift = lift_;
    for (size_t i = 0; i < labels.size(); ++i) {
        const Label& l = labels[i];
        platform::Transform& t = l.text->transform();
        const Vector3 at = l.rest + right * (l.shift / l.pixelsAcross) + Vector3(0, lift[i] / l.pixelsPerUnit, 0);
        t.SetPosition(at);
        LookAtCamera::Face(t, *camera);
        // Moved and turned, a name seen from the side or far up measures a little differently from
        // the straight sum: corrected once, so that it keeps its place in the stack and the view.
        if (const std::optional<platform::Rect> drawn = platform::ScreenBounds(*camera, *l.text)) {
            const LabelBox moved{drawn->center().x, drawn->y, drawn->width, drawn->height};
            const float more = l.inView ? ShiftIntoView(moved, safe.x + kSideMargin, safe.x + safe.width - kSideMargin) : 0;
            const float up = l.bottom + lift[i] - drawn->y;
            if (more != 0 || std::abs(up) > 0.5f) {
                t.SetPosition(at + right * (more / l.pixelsAcross) + Vector3(0, up / l.pixelsPerUnit, 0));
                LookAtCamera::Face(t, *camera);
            }
        }
    }

    // Whatever still meets the interface or leaves the safe area is not drawn this frame.
    InterfaceArea::Showing(world, interface_);
    const std::vector<platform::Rect>& interface = interface_;
    auto clear = [&](const std::optional<platform::Rect>& r) {
        if (!r) return true;  // behind the camera: nothing of it is drawn anyway
        if (!safe.Encloses(*r)) return false;
        return std::none_of(interface.begin(), interface.end(), [&](const platform::Rect& i) { return i.Overlaps(*r); });
    };
    auto showIfClear = [&](platform::Text& text) {
        const bool drawn = clear(platform::ScreenBounds(*camera, text));
        if (text.enabled() != drawn) text.SetEnabled(drawn);
    };
    for (const Label& l : labels) showIfClear(*l.text);
    PlaceCupSizes(*camera, safe);
    for (platform::Text* size : shownSizes_) showIfClear(*size);
    for (const auto& ref : manager->customerPool) {
        CustomerController* customer = ref.Get();
        platform::GameObject* bubble = customer ? customer->iconeHolder.Get() : nullptr;
        if (bubble && bubble->activeInHierarchy()) SetDrawn(*bubble, clear(platform::DrawnBounds(*camera, *bubble, true)));
    }
}

void OrderLabelLayout::PlaceCupSizes(const platform::Camera& camera, const platform::Rect& safe) {
    std::vector<platform::Text*>& shown = shownSizes_;
    shown.clear();
    for (const auto& route : CustomerManager::instance()->customerRoutes) {
        platform::GameObject* holderObject = route ? route->cupHolder.Get() : nullptr;
        const CupHolder* holder = holderObject ? holderObject->GetComponent<CupHolder>() : nullptr;
        platform::Text* text = holder ? holder->sizeLabel.Get() : nullptr;
        if (!text) continue;
        auto known = std::find_if(sizeLabels_.begin(), sizeLabels_.end(), [&](const SizeLabel& l) { return l.text.Get() == text; });
        if (known == sizeLabels_.end()) {
            sizeLabels_.push_back({*text, text->transform().localPosition()});
            known = sizeLabels_.end() - 1;
        }
        if (!text->gameObject().activeInHierarchy() || text->text.empty()) continue;
        shown.push_back(text);
        platform::Transform& t = text->transform();
        t.SetLocalPosition(known->rest);
        const std::optional<platform::Rect> box = platform::ScreenBounds(camera, *text);
        const Vector3 at = camera.WorldToScreenPoint(t.position());
        if (!box || at.z <= 0) continue;
        const float unit = camera.WorldToScreenPoint(t.position() + t.right()).x - at.x;  // pixels per unit along it
        if (unit <= 0) continue;
        if (at.x < safe.x || at.x > safe.x + safe.width) continue;  // its holder is out of the view
        const LabelBox flat{box->center().x, box->y, box->width, box->height};
        const float shift = ShiftIntoView(flat, safe.x + kSideMargin, safe.x + safe.width - kSideMargin);
        if (shift != 0) t.SetPosition(t.position() + t.right() * (shift / unit));
    }
}

// Lifting the order labels of neighbouring customers apart.
#include "customers/OrderLabels.h"

#include <algorithm>
#include <numeric>

#include "customers/CustomerController.h"
#include "customers/CustomerManager.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"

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

void OrderLabelLayout::LateUpdate() {
    const platform::Camera* camera = platform::Camera::main();
    const CustomerManager* manager = CustomerManager::Existing();
    if (!camera || !manager) return;
    labels_.clear();
    boxes_.clear();
    for (const auto& ref : manager->customerPool) {
        CustomerController* customer = ref.Get();
        platform::Text* text = customer ? customer->recipeName.Get() : nullptr;
        if (!text || !text->gameObject().activeInHierarchy() || text->text.empty()) continue;
        const Vector3 rest = customer->transform().TransformPoint(customer->recipeNameOffset);
        const Vector3 at = camera->WorldToScreenPoint(rest);
        if (at.z <= 0) continue;
        const float worldHeight = text->fontSize * text->worldUnitsPerPixel;
        const float height = camera->WorldToScreenPoint(rest + Vector3(0, worldHeight, 0)).y - at.y;
        if (height <= 0) continue;
        labels_.push_back({text, rest, height / worldHeight});
        const float width = height * kCharWidth * static_cast<float>(text->text.size());
        boxes_.push_back({at.x, at.y - height * 0.5f, width, height});
    }
    SeparateLabels(boxes_, 4, lift_, order_, placed_);
    for (size_t i = 0; i < labels_.size(); ++i)
        labels_[i].text->transform().SetPosition(labels_[i].rest + Vector3(0, lift_[i] / labels_[i].pixelsPerUnit, 0));
}

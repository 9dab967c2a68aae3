// Reading where the shelf, the orders and the interface fall on the screen.
#include "bot/ScreenLayout.h"

#include <algorithm>

#include "cups/CupHolder.h"
#include "customers/CustomerController.h"
#include "customers/CustomerManager.h"
#include "ingredients/IngredientUIHandler.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/ScreenBounds.h"
#include "platform/Ui.h"
#include "ui/InterfaceArea.h"

namespace bot {

using platform::Rect;

namespace {
// Collects a frame's screen rectangles without changing the scene: shelf slots and interface areas
// first, then an entry for each pooled customer whose recipe name is showing. Shown gives the
// bounds of an optional part, or nothing when the object is missing or inactive.
std::optional<Rect> Shown(const platform::Camera& camera, platform::GameObject* object) {
    if (!object || !object->activeInHierarchy()) return std::nullopt;
    return platform::DrawnBounds(camera, *object);
}
}  // namespace

ScreenLayout ReadScreenLayout(const platform::World& world) {
    ScreenLayout out;
    for (const IngredientUIHandler* slot : world.FindObjectsOfType<IngredientUIHandler>())
        if (const auto* rt = slot->gameObject().GetComponent<platform::RectTransform>()) out.shelfSlots.push_back(rt->screenRect());
    std::sort(out.shelfSlots.begin(), out.shelfSlots.end(), [](const Rect& a, const Rect& b) { return a.x < b.x; });
    out.interface = InterfaceArea::Showing(world);

    const platform::Camera* camera = platform::Camera::main();
    const CustomerManager* customers = CustomerManager::Existing();
    // Without a camera or customer manager the shelf and interface are still returned, with no
    // orders.
    if (!camera || !customers) return out;
    for (const auto& ref : customers->customerPool) {
        CustomerController* customer = ref.Get();
        platform::Text* name = customer ? customer->recipeName.Get() : nullptr;
        // A missing customer also gives a null name, so testing the name first guards the uses of
        // customer after it.
        if (!name || !customer->gameObject().activeInHierarchy() || !name->gameObject().activeInHierarchy() ||
            name->text.empty())
            continue;
        OrderOnScreen order;
        order.routeID = customer->route() ? customer->route()->routeID : -1;
        order.recipe = name->text;
        order.waiting = customer->currentState == CustomerState::WaitingForOrder;
        if (Character* figure = customer->CurrentCharacter())
            if (auto r = platform::DrawnBounds(*camera, figure->gameObject())) order.customer = *r;
        // The check above looked only at the object; a disabled text component leaves the order
        // listed without a label.
        if (name->isActiveAndEnabled()) order.label = platform::ScreenBounds(*camera, *name);
        order.bubble = Shown(*camera, customer->iconeHolder.Get());
        // The size label belongs to the line's holder, not to a customer, so it is credited only
        // to one at the ordering spot and not to those still walking up.
        if (order.waiting && customer->route())
            if (platform::GameObject* holderObject = customer->route()->cupHolder.Get())
                if (const CupHolder* holder = holderObject->GetComponent<CupHolder>())
                    if (platform::Text* size = holder->sizeLabel.Get(); size && size->isActiveAndEnabled() && !size->text.empty())
                        order.cupSize = platform::ScreenBounds(*camera, *size);
        out.orders.push_back(std::move(order));
    }
    return out;
}

}  // namespace bot

// Builders of the customer side's scene objects.
#include "customers/CustomerBuilders.h"

#include <cassert>

#include "core/TextResources.h"
#include "customers/Character.h"
#include "customers/CustomerController.h"
#include "customers/CustomerManager.h"
#include "customers/PurchaseSign.h"
#include "effects/LookAtCamera.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Ui.h"

using platform::Color;
using platform::GameObject;
using platform::Vector3;

namespace {

platform::MeshRenderer* AddMesh(GameObject* go, platform::MeshKind kind, Vector3 size, Vector3 offset, Color color) {
    auto* r = go->AddComponent<platform::MeshRenderer>();
    r->mesh = kind;
    r->size = size;
    r->offset = offset;
    r->material().SetColor(platform::Material::kBaseColor, color);
    return r;
}

Character* MakeFigure(platform::World& world, GameObject* root, int index, Color color, const CustomerLook& look) {
    GameObject* figure = world.CreateObject("Figure " + std::to_string(index), &root->transform());
    figure->AddComponent<CharacterController>();
    figure->AddComponent<platform::Animator>()->controller = "customer";
    // The capsule mesh is two units tall at unit size: half the height as its y size.
    AddMesh(figure, platform::MeshKind::Capsule, {0.6f, 0.7f, 0.6f}, {0, 0.7f, 0}, color);
    AddMesh(figure, platform::MeshKind::Sphere, {0.45f, 0.45f, 0.45f}, {0, 1.65f, 0}, {0.95f, 0.8f, 0.65f, 1});
    GameObject* hand = world.CreateObject("Hand", &figure->transform());
    hand->transform().SetLocalPosition(look.handOffset);
    auto* character = figure->AddComponent<Character>();
    character->characterCupHolder = *hand;
    figure->SetActive(false);  // the customer shows one figure per visit
    return character;
}

}  // namespace

platform::Template MakeCustomerTemplate(const CustomerLook& look) {
    assert(!look.figureColors.empty() && "a customer needs at least one figure");
    return platform::Template{"Customer", [look](platform::World& world) {
        GameObject* root = world.CreateObject("Customer");
        auto* customer = root->AddComponent<CustomerController>();
        customer->moveSpeed = look.moveSpeed;
        customer->happyIcone = look.happyIcone;
        customer->angryIcone = look.angryIcone;
        customer->sadIcone = look.sadIcone;
        customer->normalIcone = look.normalIcone;
        for (size_t i = 0; i < look.figureColors.size(); ++i)
            customer->characters.push_back(MakeFigure(world, root, static_cast<int>(i), look.figureColors[i], look));

        GameObject* bubble = world.CreateObject("Order Bubble", &root->transform());
        bubble->transform().SetLocalPosition(look.bubbleOffset);
        auto* bubbleBack = bubble->AddComponent<platform::Image>();
        bubbleBack->sprite = "bubble";
        // The bubble is a solid disc in the room too; it turns, with the order or mood picture on
        // it, to face the camera of every view.
        AddMesh(bubble, platform::MeshKind::Sphere, {0.8f, 0.6f, 0.2f}, {0, 0, 0}, {1, 1, 1, 1});
        bubble->AddComponent<LookAtCamera>();
        GameObject* picture = world.CreateObject("Order Picture", &bubble->transform());
        customer->iconeHolder = *bubble;
        customer->iconeImage = picture->AddComponent<platform::Image>();
        bubble->SetActive(false);

        GameObject* name = world.CreateObject("Recipe Name", &root->transform());
        name->transform().SetLocalPosition(look.nameOffset);
        name->AddComponent<LookAtCamera>();
        auto* nameText = name->AddComponent<platform::Text>();
        nameText->fontSize = 28;
        nameText->bold = true;
        customer->recipeName = *nameText;
        return root;
    }};
}

std::shared_ptr<CustomerRoute> MakeRoute(const LineSetup& line) {
    auto route = std::make_shared<CustomerRoute>();
    route->routeID = line.routeID;
    route->unlocked = line.unlocked;
    route->orderingSpotIndex = line.orderingSpotIndex;
    route->takaOrderSpotIndex = line.takaOrderSpotIndex;
    route->showGizmos = line.showGizmos;
    route->cupHolder = line.cupHolder;
    for (const SpotSetup& s : line.spots) {
        Spot spot;
        spot.position = s.position;
        spot.canWait = s.canWait;
        route->spots.push_back(spot);
    }
    return route;
}

LineSetup MakeStraightLine(int32_t routeID, bool unlocked, Vector3 from, Vector3 step, int count, int firstCanWait) {
    assert(count >= 2 && "a line needs an ordering and a take-order spot");
    LineSetup line;
    line.routeID = routeID;
    line.unlocked = unlocked;
    for (int i = 0; i < count; ++i) line.spots.push_back({from + step * static_cast<float>(i), i >= firstCanWait});
    line.orderingSpotIndex = count - 2;
    line.takaOrderSpotIndex = count - 1;
    return line;
}

PurchaseSign* MakePurchaseSign(platform::World& world, platform::Transform* parent, int32_t routeID, Vector3 position) {
    GameObject* go = world.CreateObject("Purchase Sign " + std::to_string(routeID), parent);
    go->transform().SetPosition(position);
    go->SetLayer(TextResources::LAYER_PURCHESE_SIGN);
    AddMesh(go, platform::MeshKind::Box, {1.4f, 0.9f, 0.1f}, {0, 1.3f, 0}, {0.95f, 0.85f, 0.4f, 1});
    AddMesh(go, platform::MeshKind::Cylinder, {0.1f, 0.9f, 0.1f}, {0, 0.45f, 0}, {0.4f, 0.3f, 0.2f, 1});
    auto* box = go->AddComponent<platform::BoxCollider>();
    box->size = {1.4f, 1.8f, 0.4f};
    box->center = {0, 0.9f, 0};
    auto* sign = go->AddComponent<PurchaseSign>();
    sign->routeID = routeID;
    GameObject* label = world.CreateObject("Price", &go->transform());
    label->transform().SetLocalPosition({0, 1.3f, -0.06f});
    auto* text = label->AddComponent<platform::Text>();
    text->fontSize = 40;
    text->bold = true;
    text->color = {0.15f, 0.1f, 0.05f, 1};
    sign->txt = *text;
    return sign;
}

CustomerManager* BuildCustomerManager(platform::World& world, const CustomersSetup& setup, platform::Transform* parent) {
    GameObject* go = world.CreateObject("CustomerManager", parent);
    auto* manager = go->AddComponent<CustomerManager>();
    manager->minSpawnIntervalWaitTime = setup.minSpawnIntervalWaitTime;
    manager->maxSpawnIntervalWaitTime = setup.maxSpawnIntervalWaitTime;
    manager->customerControllerTemplate = MakeCustomerTemplate(setup.look);
    manager->lastPositions = setup.exitPoints;
    manager->routeOnePrice = setup.routeOnePrice;
    manager->routeTwoPrice = setup.routeTwoPrice;
    for (const LineSetup& line : setup.lines) {
        manager->customerRoutes.push_back(MakeRoute(line));
        if (GameObject* holder = line.cupHolder.Get()) holder->SetActive(line.unlocked);
    }
    for (const auto& [routeID, position] : setup.signs) {
        PurchaseSign* sign = MakePurchaseSign(world, &go->transform(), routeID, position);
        if (routeID == 1) manager->purchaseSign_1 = *sign;
        if (routeID == 2) manager->purchaseSign_2 = *sign;
    }
    return manager;
}

// The money deck template.
#include "economy/MoneyDeckLook.h"

#include "core/TextResources.h"
#include "economy/MoneyDeckController.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Render.h"

// Builds the template that MoneyBunchManager can pool decks from: a box bundle with a band as its
// child, a collider and body for the tumble, and the controller that flies the deck and credits
// it. The builder captures the look by value, so the template stays usable after the caller's
// settings are gone, and later edits to them do not reach it. The object must carry both body and
// controller, since the controller finds its body on its own object.
platform::Template MoneyDeckTemplate(const MoneyDeckLook& look) {
    return {"MoneyDeck", [look](platform::World& world) {
                platform::GameObject* deck = world.CreateObject("MoneyDeck");
                // Its tumble only shows: the flight and the credit go by where it was put.
                deck->SetLayer(TextResources::LAYER_MONEY_DECK);
                auto* notes = deck->AddComponent<platform::MeshRenderer>();
                notes->mesh = platform::MeshKind::Box;
                notes->size = look.size;
                notes->material().SetColor(platform::Material::kBaseColor, look.color);
                // The paper band round the middle of the bundle.
                platform::GameObject* band = world.CreateObject("Band", &deck->transform());
                auto* bandRenderer = band->AddComponent<platform::MeshRenderer>();
                bandRenderer->mesh = platform::MeshKind::Box;
                // Narrower along the bundle but slightly taller and deeper, so the band's faces
                // stand outside the notes instead of coinciding with them: with the default size,
                // 0.0756 against 0.07 in height.
                bandRenderer->size = {look.size.x * 0.22f, look.size.y * 1.08f, look.size.z * 1.04f};
                bandRenderer->material().SetColor(platform::Material::kBaseColor, look.bandColor);

                deck->AddComponent<platform::BoxCollider>()->size = look.size;
                auto* body = deck->AddComponent<platform::Rigidbody>();
                body->mass = look.mass;
                body->drag = look.drag;
                // Added after the body, which the controller's Awake looks up on this same object.
                auto* controller = deck->AddComponent<MoneyDeckController>();
                controller->animationSpeed = look.animationSpeed;
                controller->rotationDir = look.rotationDir;
                controller->rotationSpeed = look.rotationSpeed;
                controller->targetScale = look.targetScale;
                return deck;
            }};
}

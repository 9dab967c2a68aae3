// Drawing a cup's contents and lid.
#include "cups/CupLook.h"

#include <algorithm>
#include <cmath>

#include "cups/CupController.h"
#include "recipes/Ingredient.h"

using platform::GameObject;
using platform::MeshRenderer;
using platform::Vector3;

namespace {

// Dresses a cup from its controller's state without changing what the cup contains. LateUpdate
// picks the hot or cold lid when the lid comes on, then calls ShowContents, which relies on its
// check that the cup exists. ShowContents sets the contents at the liquid's height and spreads a
// fixed stock of solid and powder pieces over it, reusing them from drink to drink.
constexpr float kGoldenAngle = 2.39996323f;

// The inner radius of the tumbler body at a height, as a share of the body's diameter (the mesh's
// inside runs from 0.395 at its floor to 0.475 at its lip).
float InnerRadius(float heightShare) { return 0.395f + 0.08f * std::clamp(heightShare, 0.f, 1.f); }

}  // namespace

// Liquids vote by their layers, each with at least one vote: cold adds of 2 and 1 layers beat a
// warm add of 2. A tie, or a cup without liquid, counts as warm.
bool CupLook::IsColdDrink(const CupController& cup) {
    int warm = 0, cold = 0;
    for (const platform::Ref<Ingredient>& entry : cup.ingredients) {
        const Ingredient* ing = entry.Get();
        if (!ing || ing->ingredientPhysicalState != IngredientPhysicalState::Liquid) continue;
        (ing->isIngredientWarm ? warm : cold) += std::max(ing->blandShapeAmount, 1);
    }
    return cold > warm;
}

void CupLook::LateUpdate() {
    CupController* c = cup.Get();
    if (!c) return;
    const GameObject* lid = c->cupLid.Get();
    const bool lidOn = lid && lid->activeSelf();
    // The choice is made once, as the lid appears; it is made anew only after a frame with the lid
    // off.
    if (lidOn && !lidWasOn_) {
        const bool cold = IsColdDrink(*c);
        if (GameObject* g = coldLid.Get()) g->SetActive(cold);
        if (GameObject* g = hotLid.Get()) g->SetActive(!cold);
    }
    lidWasOn_ = lidOn;
    ShowContents();
}

void CupLook::ShowContents() {
    CupController& c = *cup.Get();
    // The liquid's surface in the cup's units: the surface effects follow it (0 when empty, about
    // one unit per layer step), the layers starting just above the cup's floor.
    float surface = 0.16f;
    if (const GameObject* holder = c.effectHolder.Get()) surface += holder->transform().localPosition().y * 0.95f;
    surface = std::min(surface, height * 0.92f);
    // A redraw needs a new number of adds or a moved surface, so pieces ride up while layers grow
    // and an emptied cup is redrawn once.
    if (c.ingredients.size() == shownAdds_ && std::abs(surface - shownSurface_) < 1e-3f) return;
    shownAdds_ = c.ingredients.size();
    shownSurface_ = surface;
    if (GameObject* holder = contents.Get()) holder->transform().SetLocalPosition({0, surface, 0});

    const float room = InnerRadius(surface / height) * diameter * 0.72f;
    size_t solid = 0, powder = 0;
    // The half step keeps pieces off the exact centre and inside the rim: of four, the first sits
    // at 0.35 of room and the last at 0.94.
    auto place = [&](MeshRenderer& piece, size_t i, size_t count, float lift, const Ingredient& ing) {
        // A sunflower spiral spreads any number of pieces evenly over the surface.
        const float r = room * std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(count));
        // The extra 0.6 radians for lifted pieces, the solids, turns their spiral against the
        // powder's, so equal indices do not share a direction.
        const float a = kGoldenAngle * static_cast<float>(i) + (lift > 0 ? 0.6f : 0.f);
        piece.transform().SetLocalPosition({r * std::cos(a), lift, r * std::sin(a)});
        piece.transform().SetLocalRotation(platform::Euler({0, glm::degrees(a), 30.f * (i % 3)}));
        piece.material().SetColor(platform::Material::kBaseColor, ing.blandShapeColor);
        piece.gameObject().SetActive(true);
    };
    size_t solidAdds = 0, powderAdds = 0;
    for (const platform::Ref<Ingredient>& entry : c.ingredients)
        if (const Ingredient* ing = entry.Get()) {
            solidAdds += ing->ingredientPhysicalState == IngredientPhysicalState::Solid;
            powderAdds += ing->ingredientPhysicalState == IngredientPhysicalState::Powder;
        }
    // The spread needs the final count before the first piece is placed. The stock caps it: if an
    // add took 4 pieces and 10 existed, three adds would get 4, 4 and 2.
    const size_t solidCount = std::min(solids.size(), solidAdds * kPiecesPerSolid);
    const size_t powderCount = std::min(powders.size(), powderAdds * kPiecesPerPowder);
    for (const platform::Ref<Ingredient>& entry : c.ingredients) {
        const Ingredient* ing = entry.Get();
        if (!ing) continue;
        if (ing->ingredientPhysicalState == IngredientPhysicalState::Solid) {
            for (int k = 0; k < kPiecesPerSolid && solid < solidCount; ++k, ++solid)
                if (MeshRenderer* p = solids[solid].Get()) place(*p, solid, solidCount, 0.02f, *ing);
        } else if (ing->ingredientPhysicalState == IngredientPhysicalState::Powder) {
            for (int k = 0; k < kPiecesPerPowder && powder < powderCount; ++k, ++powder)
                if (MeshRenderer* p = powders[powder].Get()) place(*p, powder, powderCount, 0.f, *ing);
        }
    }
    // Pieces beyond those just placed may still show from a fuller drink; with no solids left this
    // hides them all.
    for (size_t i = solid; i < solids.size(); ++i)
        if (MeshRenderer* p = solids[i].Get()) p->gameObject().SetActive(false);
    for (size_t i = powder; i < powders.size(); ++i)
        if (MeshRenderer* p = powders[i].Get()) p->gameObject().SetActive(false);
}

// The cup's contents, its liquid layers and the pour.
#include "cups/CupController.h"

#include <algorithm>

#include "cups/CupControllerManager.h"
#include "cups/CupGrabController.h"
#include "cups/CupHolder.h"
#include "cups/CupNotes.h"
#include "platform/Audio.h"
#include "recipes/Ingredient.h"
#include "platform/Log.h"
#include "tween/CoroutineUtils.h"

using platform::GameObject;
using platform::Material;
using platform::NextFrame;
using platform::Ref;
using platform::SkinnedMeshRenderer;
using platform::Task;
using platform::TaskHandle;
using platform::Vector3;

namespace {

// Fills a cup and animates the pour, then empties the cup for reuse. A liquid is added in two
// stages: the layers are created hidden and counted at once, then two coroutines run side by side,
// one moving the pouring vessel and one growing the layers. They share the cup's state:
// currentLiquidCount is the space already taken, currentBlandShapeCount the layers fully grown,
// and isBeingFilled blocks another pour until the vessel is back. Solids and powders skip all this
// and only record the ingredient and play an effect. ReleseCupToPool stops both coroutines and
// undoes what they and the customer preparation changed.
float FrameDelta() { return platform::World::Current().deltaTime(); }

/// Elapsed part of a timed step; a step of no length is over at once.
float Ratio(float clock, float duration) { return duration > 0 ? std::clamp(clock / duration, 0.f, 1.f) : 1.f; }

// A reference with no object behind it is skipped, so a cup without some of the optional effects
// still runs the whole pour.
void Show(const Ref<GameObject>& object, bool shown) {
    if (GameObject* go = object.Get()) go->SetActive(shown);
}
void Show(const Ref<SkinnedMeshRenderer>& mesh, bool shown) {
    if (SkinnedMeshRenderer* m = mesh.Get()) m->gameObject().SetActive(shown);
}
/// The object of a liquid layer: the child of the cup that carries the layer's mesh.
GameObject* LayerObject(const Ref<SkinnedMeshRenderer>& mesh, const platform::Transform& cup) {
    SkinnedMeshRenderer* m = mesh.Get();
    if (!m) return nullptr;
    // The mesh may sit deeper inside the instantiated template, so the walk climbs until the
    // parent is the cup. Hiding or destroying just the mesh's own object would leave the rest of
    // the layer behind.
    platform::Transform* t = &m->transform();
    while (t->parent() && t->parent() != &cup) t = t->parent();
    return &t->gameObject();
}
void SetFill(const Ref<SkinnedMeshRenderer>& mesh, float weight) {
    if (SkinnedMeshRenderer* m = mesh.Get()) m->SetBlendShapeWeight(0, weight);
}
void SetBaseColor(const Ref<SkinnedMeshRenderer>& mesh, platform::Color color) {
    if (SkinnedMeshRenderer* m = mesh.Get()) m->material().SetColor(Material::kBaseColor, color);
}

/// Turns the vessel to `euler` (local) over `duration` with the tween service; an already finished
/// handle when there is no vessel.
TaskHandle TiltVessel(const Ref<GameObject>& vessel, const Vector3& euler, float duration) {
    GameObject* go = vessel.Get();
    if (!go) return {};
    return CoroutineUtils::instance()->RotateTransformToTargetRotation(go->transform(), platform::Euler(euler),
                                                                        duration, true);
}

}  // namespace

void CupController::Start() {
    // The growth animation and the release move the effect holder in height only and take x and z
    // from this position.
    if (GameObject* ripple = rippleEffect.Get()) rippleEffectStartPos = ripple->transform().localPosition();
    _grabController = gameObject().GetComponent<CupGrabController>();
    // The colours are recorded once, since MakeReadyForCustomer later overwrites them and
    // ReleseCupToPool needs the originals.
    if (const platform::MeshRenderer* body = cupMesh.Get(); body && bodyStartColors_.empty())
        for (const Material& m : body->materials) bodyStartColors_.push_back(m.color());
    InitCupBlandShapes();
}

void CupController::InitCupBlandShapes() {
    if (!blandShapeConfigs.empty()) return;  // once per cup object
    const int32_t n = liquidBlandShapesAmount;
    // With no layers the placement table stays empty. AddLiquidIngredient never indexes it then,
    // because a count of 0 already reaches a capacity below 1.
    if (n < 1) {
        platform::Log::Error("Cup \"" + gameObject().name + "\": liquidBlandShapesAmount is " + std::to_string(n) +
                             ", expected 1 to 15; the cup takes no liquid");
        oneBlandShapeLengh = 0;
        return;
    }
    // A one-layer cup: its one layer rises the surface through the whole height (2), as the layers of
    // a deeper cup together do.
    oneBlandShapeLengh = n > 1 ? 2.0f / static_cast<float>(n - 1) : 2.0f;
    blandShapeConfigs.reserve(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) {
        // Spreads the layers evenly from the start to the end placement. With 5 layers, k = 2
        // gives t = 2 / 4 = 0.5, halfway between the two, and the step height above is 2 / 4 =
        // 0.5. The single-layer case avoids a division by zero and uses the start placement.
        const float t = n > 1 ? std::clamp(static_cast<float>(k) / static_cast<float>(n - 1), 0.f, 1.f) : 0.f;
        BlandShapeConfig config;
        config.blandShapeScale = blandShapeStartScale + (blandShapeEndScale - blandShapeStartScale) * t;
        config.blandShapePosition = blandShapeStartPos + (blandShapeEndPos - blandShapeStartPos) * t;
        blandShapeConfigs.push_back(config);
    }
}

bool CupController::GetIfCupCanBeFilled(float liquidsToAdd) const {
    // An exact fit is accepted: with a capacity of 5 and 3 layers taken, 2 more pass and 3 more do
    // not.
    if (static_cast<float>(currentLiquidCount) + liquidsToAdd > static_cast<float>(liquidBlandShapesAmount)) return false;
    const CupHolder* holder = currCupHolder.Get();
    if (!holder || holder->cupHolderType != CupHolderType::WorkingHolder) return false;
    return !isBeingFilled;
}

bool CupController::CanAddIngredient(IngredientType ingredientType) const {
    return std::find(ingredientsThatCanBeAdded.begin(), ingredientsThatCanBeAdded.end(), ingredientType) !=
           ingredientsThatCanBeAdded.end();
}

// Returns the first reason that applies, or an empty string when the ingredient can go in. The
// order matters: passing lasting conditions later would show a less useful note, and the capacity
// test at the end relies on the earlier ones.
std::string CupController::WhyRefused(const Ingredient& ingredient) const {
    if (isBeingFilled) return cup_notes::kStillPouring;
    const CupHolder* holder = currCupHolder.Get();
    if (!holder || holder->cupHolderType != CupHolderType::WorkingHolder) return cup_notes::kNotOnWorkingHolder;
    if (!CanAddIngredient(ingredient.ingredientType)) {
        // Without a cup supply no size can be suggested, so the answer is the same as for an
        // ingredient that no cup takes.
        CupControllerManager* supply = CupControllerManager::Existing();
        const CupType size = supply ? supply->SmallestCupTaking(ingredient.ingredientType) : CupType::None;
        return size == CupType::None ? std::string(cup_notes::kNotForCups) : cup_notes::NeedsSize(size);
    }
    // Pouring and the holder were ruled out above, so a refusal here can only mean that the layers
    // do not fit.
    if (!GetIfCupCanBeFilled(static_cast<float>(ingredient.blandShapeAmount))) return cup_notes::kCupFull;
    return {};
}

// Dispatches on the physical state alone. The holder and ingredient type rules live in WhyRefused
// and are not repeated on this path; the liquid branch does check capacity and a running pour
// itself.
void CupController::AddIngredient(Ingredient& ingredient) {
    switch (ingredient.ingredientPhysicalState) {
        case IngredientPhysicalState::Liquid: AddLiquidIngredient(ingredient, kAddDuration); break;
        case IngredientPhysicalState::Solid: AddSolidIngredient(ingredient, kAddDuration); break;
        case IngredientPhysicalState::Powder: AddPowderIngredient(ingredient, kAddDuration); break;
        default: break;  // a gas goes nowhere
    }
}

void CupController::AddSolidIngredient(Ingredient& ingredient, float /*animDuration*/) {
    AddDryIngredient(ingredient, EffectType::ingredientSolidEffect);
}

void CupController::AddPowderIngredient(Ingredient& ingredient, float /*animDuration*/) {
    AddDryIngredient(ingredient, EffectType::ingredientPowderEffect);
}

// Takes up no liquid layer, so currentLiquidCount and the remaining capacity stay as they were.
// The effect plays at its marker object, or at the cup itself when there is none.
void CupController::AddDryIngredient(Ingredient& ingredient, EffectType effect) {
    ingredients.emplace_back(&ingredient);
    ingredient.ChangeIngredientAmount(1, false);
    ActivateTeglla(&ingredient);
    const GameObject* at = cupEffectInitPosition.Get();
    CupControllerManager::instance()->ingredientEffect(
        effect, at ? at->transform().position() : transform().position(), Vector3(0), ingredient);
    DeactiveTeglla(kTegllaHideDelay);
}

// All refusals come before the first change, so a refused pour leaves the ingredient list, the
// stock and the layers alone. After that the layers are created and both animations started.
void CupController::AddLiquidIngredient(Ingredient& ingredient, float animationDuration) {
    if (isBeingFilled) return;
    InitCupBlandShapes();  // a cup filled before its first frame still has its placements
    const int32_t capacity = liquidBlandShapesAmount;
    if (currentLiquidCount >= capacity) {
        platform::Log::Warning("Cup is already full. Cannot add more ingredients.");
        return;
    }
    const int32_t n = ingredient.blandShapeAmount;
    if (n <= 0) {
        platform::Log::Warning("Invalid ingredient percentage. Please provide a positive percentage.");
        return;
    }
    if (currentLiquidCount + n > capacity) {
        platform::Log::Warning("Cup will not be able to fit the all the ingredient");
        return;
    }
    if (!liquidTemplate) {
        platform::Log::Error("Cup \"" + gameObject().name + "\" has no liquid layer template; the pour is refused");
        return;
    }

    // Set before the coroutines start, so a second pour in the same frame is turned away by the
    // check at the top.
    isBeingFilled = true;
    ingredients.emplace_back(&ingredient);
    ingredient.ChangeIngredientAmount(1, false);

    platform::World& world = gameObject().world();
    std::vector<Ref<SkinnedMeshRenderer>> newLiquids;
    for (int32_t i = 0; i < n; ++i) {
        // The running count is also the index of the next free placement. With 2 layers present
        // and n = 2, the loop uses placements 2 and 3 and leaves the count at 4. The capacity
        // check above keeps the index inside the table.
        const BlandShapeConfig& config = blandShapeConfigs[static_cast<size_t>(currentLiquidCount)];
        GameObject* layer = world.Instantiate(liquidTemplate, transform().position(), platform::Euler({-90, 0, 0}));
        SkinnedMeshRenderer* mesh = layer->GetComponentInChildren<SkinnedMeshRenderer>(true);
        if (!mesh) {
            platform::Log::Error("The liquid layer template \"" + liquidTemplate.name + "\" has no skinned mesh");
            // An empty renderer stands in, so the layer still counts and both lists keep one entry
            // per layer.
            mesh = layer->AddComponent<SkinnedMeshRenderer>();
        }
        mesh->material().SetColor(Material::kBaseColor, ingredient.blandShapeColor);
        layer->transform().SetParent(&transform(), true);
        // Position and scale are set after parenting because the placements are relative to the
        // cup.
        layer->transform().SetLocalPosition(config.blandShapePosition);
        layer->transform().SetLocalScale(config.blandShapeScale);
        layer->SetActive(false);  // shown when its turn to grow comes
        // This list lives until the cup is released and is what the clean-up walks; newLiquids
        // holds just this pour's layers for the growth coroutine.
        liquidShapes.emplace_back(*mesh);
        newLiquids.emplace_back(*mesh);
        ++currentLiquidCount;
    }

    // Both handles are kept so that ReleseCupToPool can stop a pour midway.
    pourTask_ = world.scheduler().Start(AnimatePouringCupAnim(Ref<Ingredient>(&ingredient), animationDuration).Anchor(this));
    growthTask_ = world.scheduler().Start(AnimateLiquidsSequentially(std::move(newLiquids), animationDuration).Anchor(this));
}

Task CupController::AnimatePouringCupAnim(Ref<Ingredient> ingredient, float animationDuration) {
    const float tilt = cupRotationTransitionDuration;
    const float halfTilt = tilt * 0.5f;
    const float drain = animationDuration - 0.1f;
    // The ingredient is read only here, before the first wait. Warmth and colour are copied, so
    // the rest of the animation does not need it to stay alive.
    const Ingredient* ing = ingredient.Get();
    const bool warm = ing && ing->isIngredientWarm;
    const platform::Color color = ing ? ing->blandShapeColor : platform::Color{};

    if (warm) Show(pouringCupGasEffect, true);
    SetBaseColor(pouringCupLiquidMesh, color);
    SetBaseColor(pouringLiquid, color);
    Show(pouringCup, true);

    co_await platform::WaitFor(TiltVessel(pouringCup, cupPouringRotation, halfTilt));

    // The stream reaches the cup over the first half of the tilt time and runs for a fixed second,
    // then the vessel drains; the pour is heard while the stream shows.
    Show(pouringLiquid, true);
    // The drain is negative when the animation lasts less than 0.1 seconds; clamping it keeps the
    // sound at least as long as the stream.
    platform::Audio::instance().Hold(platform::Cue::Pour, transform().position(), kStreamDuration + std::max(drain, 0.0f));
    for (float clock = 0; clock < kStreamDuration;) {
        // The weight hits 100 after half the tilt time and Ratio holds it there while the stream
        // goes on running.
        SetFill(pouringLiquid, Ratio(clock, halfTilt) * 100);
        clock += FrameDelta();
        co_await NextFrame();
    }

    SetFill(pouringCupLiquidMesh, 100);
    Show(pouringCupLiquidMesh, true);
    Show(rippleEffect, true);
    if (warm) Show(gasEffect, true);

    for (float clock = 0; clock < drain;) {
        SetFill(pouringCupLiquidMesh, 100 - Ratio(clock, drain) * 100);
        clock += FrameDelta();
        co_await NextFrame();
    }
    // The loop ends before a frame is drawn at the full ratio, so the last weight is still above
    // 0. This also covers a drain of zero or less, where the loop is skipped.
    SetFill(pouringCupLiquidMesh, 0);
    Show(pouringLiquid, false);
    Show(pouringCupLiquidMesh, false);

    co_await platform::WaitFor(TiltVessel(pouringCup, cupIdleRotation, tilt));

    Show(pouringCup, false);
    Show(gasEffect, false);
    Show(rippleEffect, false);
    Show(pouringCupGasEffect, false);
    // Cleared only once the vessel has tilted back and is hidden, so GetIfCupCanBeFilled refuses
    // the cup through the whole animation and not just while liquid flows.
    isBeingFilled = false;
}

Task CupController::AnimateLiquidsSequentially(std::vector<Ref<SkinnedMeshRenderer>> newLiquids,
                                               float animationDuration) {
    // Delays the first layer by the full tilt time, counted separately from the vessel's
    // coroutine; nothing else synchronises the two.
    co_await platform::WaitForSeconds(cupRotationTransitionDuration);
    if (newLiquids.empty()) co_return;
    // The layers share the duration equally: 3 seconds over 2 layers gives 1.5 each. The empty
    // check above guards this division.
    const float perLayer = animationDuration / static_cast<float>(newLiquids.size());
    for (const Ref<SkinnedMeshRenderer>& layer : newLiquids) {
        if (GameObject* go = LayerObject(layer, transform())) go->SetActive(true);
        for (float clock = 0; clock < perLayer;) {
            const float t = Ratio(clock, perLayer);
            SetFill(layer, t * 100);
            // The surface height is the layers already grown plus the grown part of this one. With
            // a step of 0.5, two finished layers and t = 0.5, y is 0.5 * 2 + 0.5 * 0.5 = 1.25.
            const float y = oneBlandShapeLengh * static_cast<float>(currentBlandShapeCount) + oneBlandShapeLengh * t;
            blandShapeCurrentPosition.y = y;
            if (GameObject* holder = effectHolder.Get())
                holder->transform().SetLocalPosition({rippleEffectStartPos.x, y, rippleEffectStartPos.z});
            clock += FrameDelta();
            co_await NextFrame();
        }
        // Advances only after the layer has finished, so the next one starts at the height where
        // this one ended. It therefore trails currentLiquidCount during a pour.
        ++currentBlandShapeCount;
        // The last frame of the loop had a ratio below 1, so the layer is closed to its full
        // weight here.
        SetFill(layer, 100);
    }
}

void CupController::MakeReadyForCustomer() {
    if (platform::MeshRenderer* body = cupMesh.Get())
        for (Material& m : body->materials) m.SetColor(Material::kBaseColor, cupEndColor);
    Show(cupLid, true);
}

// Returns the cup to its empty state, whether it was served, binned or caught in mid-pour. The
// coroutines are stopped first, then visuals, counters, layers, holder and grab state are reset,
// and last the object is hidden and handed to the supply.
void CupController::ReleseCupToPool() {
    platform::World& world = gameObject().world();
    // A pour cut short must not grow layers into the next drink.
    world.scheduler().Stop(pourTask_);
    world.scheduler().Stop(growthTask_);
    // A stopped coroutine does not reach its own closing steps, so everything it might have left
    // showing is hidden here, and the vessel is turned back without a tween.
    Show(pouringCup, false);
    Show(pouringLiquid, false);
    Show(pouringCupLiquidMesh, false);
    Show(gasEffect, false);
    Show(rippleEffect, false);
    Show(pouringCupGasEffect, false);
    if (GameObject* vessel = pouringCup.Get()) vessel->transform().SetLocalRotation(platform::Euler(cupIdleRotation));

    currentLiquidCount = 0;
    currentBlandShapeCount = 0;
    isBeingFilled = false;
    isServed = false;
    Show(cupLid, false);

    if (platform::MeshRenderer* body = cupMesh.Get()) {
        // Material 1 is left out because it gets cupStartColor below instead of its recorded
        // colour. The second bound covers a cup released before Start, when no colours have been
        // recorded.
        for (size_t i = 0; i < body->materials.size() && i < bodyStartColors_.size(); ++i)
            if (i != 1) body->materials[i].SetColor(Material::kBaseColor, bodyStartColors_[i]);
        if (Material* second = body->materialAt(1)) second->SetColor(Material::kBaseColor, cupStartColor);
    }

    // Layers are never reused: the next pour makes new ones, so these go.
    for (const Ref<SkinnedMeshRenderer>& layer : liquidShapes) {
        if (SkinnedMeshRenderer* mesh = layer.Get()) mesh->SetBlendShapeWeight(0, 0);
        if (GameObject* go = LayerObject(layer, transform())) {
            go->SetActive(false);
            world.Destroy(go);
        }
    }
    blandShapeCurrentPosition.y = 0;
    if (GameObject* holder = effectHolder.Get())
        holder->transform().SetLocalPosition({rippleEffectStartPos.x, 0, rippleEffectStartPos.z});

    // Free the holder only while it still holds this cup: a stale link must not unseat another cup.
    if (CupHolder* holder = currCupHolder.Get())
        if (holder->isOccupied && holder->currentCupController == this) holder->RemoveCup();

    // Cleared only after the loop above has used the list to find the layer objects.
    liquidShapes.clear();
    ingredients.clear();

    // Start normally looks this up; a cup released before its Start has to find it now.
    if (!_grabController) _grabController = gameObject().GetComponent<CupGrabController>();
    if (CupGrabController* grab = _grabController.Get()) {
        grab->canBeGrabbed = true;
        grab->ResetGrab();
    }

    gameObject().SetActive(false);
    gameObject().transform().SetParent(&CupControllerManager::instance()->transform(), true);
}

// Each entry ends with a separator, the last one included, so ingredients A and B give "[A], [B],
// ". An ingredient that no longer exists appears as "[], ", and an empty cup gives an empty
// string.
std::string CupController::GetCupIngredientsToString() const {
    std::string text;
    for (const Ref<Ingredient>& entry : ingredients) {
        const Ingredient* ing = entry.Get();
        text += "[" + (ing ? ing->ingredientName : std::string()) + "], ";
    }
    return text;
}

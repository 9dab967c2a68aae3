// Effect pools.
#include "effects/EffectsManager.h"

#include "platform/Log.h"

#include "ingredients/IngredientEffectHandler.h"
#include "ui/AnimatedTextEffectController.h"

using namespace platform;

namespace {
// Pool returns a reference, so the empty answer has to be an object that outlives the call.
const std::vector<EffectModel> kNoPool;
}

bool IsTextEffect(EffectType type) {
    return type == EffectType::CoinsEarnedText || type == EffectType::ExperienceEarnedText ||
           type == EffectType::HealthDamage;
}

// Makes one pool entry, switched off because Take reads an inactive copy as a free one. If nothing
// could be instantiated, the entry keeps its kind but has no object, and Take passes over it.
EffectModel EffectsManager::MakeCopy(const EffectModel& tpl) {
    World& world = gameObject().world();
    GameObject* copy = world.Instantiate(tpl.templateObject, &transform());
    EffectModel entry;
    entry.effectType = tpl.effectType;
    if (!copy) return entry;
    copy->SetActive(false);
    entry.obj = *copy;
    // Only the first component is kept, and the text request casts it to
    // AnimatedTextEffectController; a text template therefore needs that controller as its first
    // component to receive its text.
    if (!copy->components().empty()) entry.effectController = copy->components().front().get();
    return entry;
}

void EffectsManager::Awake() {
    // A second manager destroys its own object and returns before building pools, so the first one
    // stays the instance.
    if (EffectsManager* other = instance_.Get(); other && other != this) {
        gameObject().world().Destroy(&gameObject());
        return;
    }
    instance_ = this;
    spawnedEffects.clear();
    for (const EffectModel& tpl : effectModels) {
        // The first template of a kind wins.
        if (spawnedEffects.count(tpl.effectType)) continue;  // the scene data refuses a second template
        std::vector<EffectModel> pool;
        for (int i = 0; i < effectPerType; ++i) pool.push_back(MakeCopy(tpl));
        spawnedEffects.emplace(tpl.effectType, std::move(pool));
    }
}

const std::vector<EffectModel>& EffectsManager::Pool(EffectType type) const {
    auto it = spawnedEffects.find(type);
    return it == spawnedEffects.end() ? kNoPool : it->second;
}

// Returns the entry it switched on, or nullptr when the kind has no pool or no copy could be made.
// The pointer goes into the pool's vector, which may move its entries when it grows, so use it
// before the next request of that kind.
EffectModel* EffectsManager::Take(EffectType type, const Vector3& atPos, const Vector3& rot, Transform* parent) {
    auto it = spawnedEffects.find(type);
    if (it == spawnedEffects.end()) return nullptr;
    auto& pool = it->second;
    EffectModel* entry = nullptr;
    for (auto& e : pool) {
        // An entry whose object is gone is skipped, not reused.
        if (e.obj && !e.obj->activeInHierarchy()) {
            entry = &e;
            break;
        }
    }
    // Every copy is busy, so the pool grows by one and keeps the newcomer: with three copies
    // playing, a fourth request leaves a pool of four.
    if (!entry) {
        for (const EffectModel& tpl : effectModels) {
            if (tpl.effectType != type) continue;
            pool.push_back(MakeCopy(tpl));
            entry = &pool.back();
            break;
        }
    }
    if (!entry || !entry->obj) return nullptr;
    Transform& t = entry->obj->transform();
    // The pose is set in world space before parenting, which keeps it, and before the copy is
    // switched on, so that it never appears at its previous place.
    t.SetPosition(atPos);
    t.SetRotation(Euler(rot));
    if (parent) t.SetParent(parent, true);
    entry->obj->SetActive(true);
    return entry;
}

void EffectsManager::RequestEffect(EffectType type, const Vector3& atPos, const Vector3& rot) {
    Take(type, atPos, rot, nullptr);
}

const EffectModel* EffectsManager::RequestEffect(EffectType type, const Vector3& atPos, const Vector3& rot,
                                                 Transform* parent) {
    return Take(type, atPos, rot, parent);
}

void EffectsManager::RequestEffect(EffectType type, const Vector3& atPos, const Vector3& rot, Transform* parent,
                                   const std::string& textValue, Transform* targetToMove) {
    EffectModel* entry = Take(type, atPos, rot, parent);
    // With an empty text or a kind that is not a text, the effect still plays, but no text is set.
    if (!entry || textValue.empty() || !IsTextEffect(type)) return;
    if (auto* text = dynamic_cast<AnimatedTextEffectController*>(entry->effectController.Get()))
        text->InitText(textValue, targetToMove);
}

void EffectsManager::RequestEffect(EffectType type, const Vector3& atPos, const Vector3& rot,
                                   const Ingredient* ingredient) {
    const bool ingredientKind =
        type == EffectType::ingredientSolidEffect || type == EffectType::ingredientPowderEffect;
    // Checked before Take, so that a refused request does not switch on a copy that nothing has
    // configured.
    if (ingredientKind && !ingredient) {
        Log::Debug("You can't request an ingredient effect without passing the ingredient as a parameter");
        return;
    }
    EffectModel* entry = Take(type, atPos, rot, nullptr);
    // Other kinds play as they are, and an ingredient passed with them is ignored.
    if (!entry || !ingredientKind) return;
    if (auto* handler = entry->obj->GetComponent<IngredientEffectHandler>()) handler->InitEffectConfig(*ingredient);
}

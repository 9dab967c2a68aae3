// The ingredient catalogue of the play scene: lookups by type, level and machine product; stock
// changes announced through one change event; the pool of drag images; the registry of shelf
// buttons; and the stock values taken back from the save file.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "core/MonoSingleton.h"
#include "recipes/Ingredient.h"
#include "core/IngredientData.h"

class IngredientUIHandler;  // a shelf button (declared by the shelf's own header)
class MovingSprite;         // a flying product icon
class SpriteObjectPool;     // their pool

class IngredientManager : public MonoSingleton<IngredientManager> {
public:
    static constexpr const char* kClassName = "IngredientManager";

    std::deque<Ingredient> ingredients;  // the catalogue in authored order; addresses are stable
    int32_t ingredientsStartAmount = 3;  // drag images made on creation
    platform::Ref<platform::GameObject> ingredientControllerHolder;  // parent of every drag image
    platform::Template ingredientControllerTemplate;                 // one drag image
    std::vector<platform::Ref<platform::GameObject>> ingredientControllers;  // every drag image made
    float movingSpriteTransitionDuration = 2.0f;  // flight time of a product icon to the shelf
    platform::Ref<SpriteObjectPool> spriteObjectPool;  // the flying product icons
    /// Raised after every stock change of a limited ingredient; listeners are never removed.
    std::vector<std::function<void()>> _OnIngredientAmountChange;

    /// Own creation step: builds the drag-image pool (the manager is registered lazily).
    void Awake() override;

    /// Appends a record to the catalogue and makes this manager its owner. Use it (not
    /// ingredients.emplace_back) when building the catalogue.
    Ingredient& AddCatalogueIngredient();

    // ---- stock ----
    /// Applies the stock change to the first record of `type`; nothing when there is none.
    void ChangeIngredientAmountByType(IngredientType type, int32_t amount, bool addAmount);
    /// Raises the change event (every listener, in subscription order).
    void OnIngredientAmountChange();
    void SubscribeIngredientAmountChange(std::function<void()> listener) {
        _OnIngredientAmountChange.push_back(std::move(listener));
    }

    // ---- lookups ----
    /// The first record of `type`, or nullptr.
    Ingredient* GetIngredientByType(IngredientType type);
    /// Every record of `level`, in catalogue order.
    std::vector<Ingredient*> GetIngredientsByLevel(int32_t level);
    std::deque<Ingredient>& GetIngredients() { return ingredients; }
    std::deque<Ingredient>& GetAllIngredients() { return ingredients; }

    /// What `machineType` makes of `ingredient` (its first interaction for that machine). With no
    /// ingredient or no such interaction, didFind is false and the result (CoffeeBeans) is meaningless.
    IngredientType GetIngredientTypeResult(const Ingredient* ingredient, MachineType machineType, bool& didFind);
    /// The catalogue record of that product, or nullptr (didFind false).
    Ingredient* GetIngredientResult(const Ingredient* ingredient, MachineType machineType, bool& didFind);

    // ---- the shelf registry ----
    /// Registers a shelf button; `Handler` is a component with an `ingredientType` field.
    template <class Handler>
    void AddIngredientUIHandler(Handler* ingredientUIHandler);
    /// The first registered, still existing button of `ingredientType`, or nullptr.
    template <class Handler = IngredientUIHandler>
    Handler* GetIngredientUIHandler(IngredientType ingredientType);
    int ingredientUIHandlerCount() const { return static_cast<int>(_ingredientUIHandlers.size()); }

    // ---- the drag-image pool ----
    /// The first drag image that is not active in the hierarchy (a new copy when all are busy), moved
    /// to `atPos` (world) and activated. nullptr (with a warning) when no template was authored.
    platform::GameObject* RequestIngredientController(const platform::Vector3& atPos);
    /// The same, as the drag image's component of class T.
    template <class T>
    T* RequestIngredientControllerAs(const platform::Vector3& atPos) {
        platform::GameObject* go = RequestIngredientController(atPos);
        return go ? go->GetComponent<T>() : nullptr;
    }

    /// A free flying icon from spriteObjectPool (nullptr without a pool) and the flight time.
    MovingSprite* GetMovingSprite(float& duration);

    // ---- the save ----
    /// Overwrites the stock of each saved type found in the catalogue; raises no change event.
    void LoadIngredientManagerData(const std::vector<IngredientData>& ingredients);

private:
    /// Makes `ingredient` a record of this catalogue: its owner and its change event.
    void Adopt(Ingredient& ingredient);
    platform::GameObject* MakeDragImage();

    struct ShelfEntry {
        platform::Ref<platform::Component> handler;
        IngredientType (*typeOf)(const platform::Component&);
    };
    std::vector<ShelfEntry> _ingredientUIHandlers;
};

template <class Handler>
void IngredientManager::AddIngredientUIHandler(Handler* ingredientUIHandler) {
    static_assert(std::is_base_of_v<platform::Component, Handler>, "a shelf button is a component");
    _ingredientUIHandlers.push_back(ShelfEntry{
        platform::Ref<platform::Component>(*ingredientUIHandler),
        [](const platform::Component& c) { return static_cast<const Handler&>(c).ingredientType; }});
}

template <class Handler>
Handler* IngredientManager::GetIngredientUIHandler(IngredientType ingredientType) {
    for (const ShelfEntry& e : _ingredientUIHandlers) {
        platform::Component* c = e.handler.Get();
        if (c && e.typeOf(*c) == ingredientType) return dynamic_cast<Handler*>(c);
    }
    return nullptr;
}

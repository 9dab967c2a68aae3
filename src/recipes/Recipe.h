// One drink a customer can order: the ingredients a cup must receive (one entry per addition, in
// order), the cup it is made in, its base price and how it is shown. Records are owned by the
// RecipeManager and shared by reference: an order holds the catalogue's own record.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/SharedTypes.h"
#include "platform/Object.h"

enum class RecipeType : int32_t { Basic = 0, Complex = 1 };

/// How the player is told a cup size: "small cup", "medium cup", "large cup" (empty for none).
inline std::string CupSizeLabel(CupType size) {
    switch (size) {
        case CupType::SmallCup: return "small cup";
        case CupType::MediumCup: return "medium cup";
        case CupType::LargeCup: return "large cup";
        case CupType::None: break;
    }
    return {};
}

class Recipe : public platform::Object {
public:
    std::string recipeName;
    int32_t recipeID = 0;  // identity: the saved state's key; Equals compares it alone
    std::string recipeSprite;  // icon name: order bubble and recipe cards
    RecipeType recipeType = RecipeType::Basic;
    bool isUnlocked = false;  // known to the player (listed in the recipe panel); saved
    int32_t level = 0;
    int32_t price = 0;  // base price in money units
    CupType cupType = CupType::None;
    std::vector<IngredientType> requiredIngredientTypes;  // in the order of addition; repeats allowed
    std::string description;

    /// The introduction pop-up has been shown for this recipe (saved; never authored).
    bool ReciepTutorialFinished() const { return _reciepTutorialFinished; }
    void SetReciepTutorialFinished(bool finished) { _reciepTutorialFinished = finished; }

    bool Equals(const Recipe& recipe) const { return recipeID == recipe.recipeID; }

private:
    bool _reciepTutorialFinished = false;
};

// Stock changes of one catalogue ingredient.
#include "recipes/Ingredient.h"

#include <algorithm>

void Ingredient::ChangeIngredientAmount(int32_t amountToChange, bool add) {
    if (amount == kUnlimited) return;
    // Widen before adding so that a large product count cannot overflow the stock.
    const int64_t next = add ? int64_t{amount} + amountToChange : std::max<int64_t>(int64_t{amount} - amountToChange, 0);
    amount = static_cast<int32_t>(std::clamp<int64_t>(next, 0, INT32_MAX));
    amountChanged();
}

// Constants shared across the game: the level-index settings key, layer numbers, design-event ids.
#pragma once
#include <string>

struct TextResources {
    static inline const std::string KEY_GAME_LEVEL = "Key_LevelIndex";
    static constexpr int LAYER_PLAYER = 6;
    static constexpr int LAYER_CUP_HOLDER = 7;
    static constexpr int LAYER_INTERACTABLE = 8;
    static constexpr int LAYER_MACHINE = 9;
    static constexpr int LAYER_MACHINE_BUTTON = 11;
    static constexpr int LAYER_PURCHESE_SIGN = 13;
    static constexpr int LAYER_MONEY_DECK = 30;
    static constexpr int LAYER_IGNORE_ALL = 31;
    static inline const std::string X_ANIMATION = "X_ANIMATION";
    static inline const std::string EVENT_ID_EXPERIENCE = "event_id_experience";
    static inline const std::string EVENT_ID_RECIPE_UNLOCKED = "event_id_recipe_unlocked";
    static inline const std::string EVENT_ID_CUSTOMER_SERVED = "event_id_customer_served";
    static inline const std::string EVENT_ID_QUEUE_UNLOCKED = "event_id_queue_unlocked";
};

/// A manager with no fields and no operations of its own (kept for the scene set-up).
/// Defined with the singleton base in LevelManager.h.

/// A plain class with no fields and no behaviour.
class AutoSave {};

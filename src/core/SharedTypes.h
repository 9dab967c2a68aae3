// The enumerations shared across the game's subsystems (stored as 32-bit integers).
#pragma once
#include <cstdint>

// Gives the game's subsystems one shared set of named states and kinds, each with an explicit
// number and a fixed 32-bit underlying type. The numbers matter beyond the code: the save mapping
// stores an ingredient as its IngredientType number, so renumbering those values would change what
// existing saves mean.
enum class GameState : int32_t { NotStarted = 0, Started = 1, GameOver = 2, GameFinished = 3 };

enum class PanelType : int32_t { Menu = 0, GamePlay = 1, GameOver = 2, GameFinished = 3 };

// A new ingredient needs an unused number, 7 or higher, so that the numbers already stored keep
// their meaning.
enum class IngredientType : int32_t {
    CoffeeBeans = 0,
    Milk = 1,
    Sugar = 2,
    BlueBerry = 3,
    BlueBerrySmothie = 4,
    Espresso = 5,
    WarmMilk = 6,
};

enum class IngredientPhysicalState : int32_t { Liquid = 0, Solid = 1, Powder = 2, Gas = 3 };

enum class MachineType : int32_t { None = 0, CoffeeMachine = 1, Blender = 2 };

enum class CupType : int32_t { None = 0, SmallCup = 1, MediumCup = 2, LargeCup = 3 };

enum class CupHolderType : int32_t { SavingHolder = 0, ServingHolder = 1, WorkingHolder = 2 };

enum class InteractableType : int32_t { None = 0, CupController = 1, MilkCupController = 2 };

enum class CameraStateType : int32_t { Front = 0, Left = 1, Right = 2, Behind = 3 };

enum class EffectType : int32_t {
    Sparkles = 0,
    Blood = 1,
    SmokeHit = 2,
    ShootingFire = 3,
    Confetti = 4,
    ingredientSolidEffect = 5,
    ingredientPowderEffect = 6,
    CashSpawn = 7,
    CoinsEarnedText = 8,
    HitCoin = 9,
    CollectRareItem = 10,
    ExperienceEarnedText = 11,
    HealthDamage = 12,
    Coin = 13,
    QueueLineUnlocked = 14,
};

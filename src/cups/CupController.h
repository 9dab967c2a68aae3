// A cup: the drink the player builds. It records what went in (one entry per accepted add), fills in
// liquid layers that grow one after another while a small vessel tilts over the cup and pours, shows
// the teglla visual and a particle burst for solids and powders, gets its lid and end colour when a
// customer takes it, and goes back to the cup supply, emptied, when the customer walks out.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/SharedTypes.h"
#include "cups/BlandShapeConfig.h"
#include "cups/InteractableController.h"
#include "platform/Math.h"
#include "platform/Render.h"
#include "platform/Task.h"
#include "platform/World.h"

class CupHolder;
class CupGrabController;
class Ingredient;

class CupController : public InteractableController {
public:
    /// Every add goes through AddIngredient with this duration.
    static constexpr float kAddDuration = 0.5f;
    /// The teglla visual hides this long after a solid or powder add.
    static constexpr float kTegllaHideDelay = 0.7f;
    /// The stream from the vessel extends for this long, whatever the tilt time.
    static constexpr float kStreamDuration = 1.0f;

    CupType cupType = CupType::None;
    bool isServed = false;  // the customer's answer when a serving holder offered the cup
    platform::Ref<CupHolder> currCupHolder;
    platform::Ref<platform::MeshRenderer> cupMesh;  // body; its materials are recoloured
    platform::Ref<platform::GameObject> cupLid;
    platform::Color cupEndColor{1, 1, 1, 1};
    platform::Color cupStartColor{1, 1, 1, 1};
    platform::Ref<CupGrabController> _grabController;  // found on the first frame
    platform::Template liquidTemplate;   // one layer: a skinned mesh, blend shape 0 grows it 0 -> 100
    int32_t liquidBlandShapesAmount = 10;  // capacity N in layers, authored 1 to 15
    platform::Vector3 blandShapeStartPos{0};
    platform::Vector3 blandShapeEndPos{0};
    platform::Vector3 blandShapeStartScale{1};
    platform::Vector3 blandShapeEndScale{1};
    platform::Vector3 blandShapeCurrentPosition{0};  // y: liquid-surface height while layers grow
    bool isBeingFilled = false;  // a pour runs: no adds, no grabbing
    std::vector<IngredientType> ingredientsThatCanBeAdded;
    float oneBlandShapeLengh = 0;  // surface height step of one layer
    int32_t currentLiquidCount = 0;      // layers created for the current drink
    int32_t currentBlandShapeCount = 0;  // layers of the current drink that finished growing
    std::vector<BlandShapeConfig> blandShapeConfigs;  // the N placements, lowest first
    std::vector<platform::Ref<platform::SkinnedMeshRenderer>> liquidShapes;  // current drink's layers
    std::vector<platform::Ref<Ingredient>> ingredients;  // contents, one entry per accepted add
    platform::Ref<platform::GameObject> cupEffectInitPosition;  // where the solid/powder burst goes
    platform::Ref<platform::GameObject> effectHolder;  // surface effects; follows the liquid height
    platform::Ref<platform::GameObject> rippleEffect;
    platform::Ref<platform::GameObject> gasEffect;
    platform::Vector3 rippleEffectStartPos{0};  // captured on the first frame
    platform::Vector3 rippleEffectEndPos{0};    // authored, not read
    platform::Ref<platform::GameObject> pouringCup;  // the vessel shown above the cup during a pour
    platform::Vector3 cupIdleRotation{0};      // Euler degrees, local
    platform::Vector3 cupPouringRotation{0};   // Euler degrees, local
    float cupRotationTransitionDuration = 0.5f;  // T: the vessel's tilt time
    platform::Ref<platform::SkinnedMeshRenderer> pouringLiquid;  // the stream
    platform::Ref<platform::GameObject> pouringCupGasEffect;
    platform::Ref<platform::GameObject> pouringCupLiquidHolder;  // authored, not read
    platform::Ref<platform::SkinnedMeshRenderer> pouringCupLiquidMesh;  // liquid in the vessel

    CupController() { interactableType = InteractableType::CupController; }

    /// First frame: captures the ripple position, finds the drag controller, computes the layers.
    void Start() override;

    // ---- adds (the drop checks GetIfCupCanBeFilled and CanAddIngredient come first) ----
    void AddIngredient(Ingredient& ingredient) override;
    void AddSolidIngredient(Ingredient& ingredient, float animDuration) override;
    void AddPowderIngredient(Ingredient& ingredient, float animDuration) override;
    void AddLiquidIngredient(Ingredient& ingredient, float animationDuration) override;

    /// Room check: the layers fit, the cup stands on a working holder and no pour runs.
    bool GetIfCupCanBeFilled(float liquidsToAdd) const;
    /// Acceptance check: the cup takes this kind of ingredient.
    bool CanAddIngredient(IngredientType ingredientType) const;
    /// Why a drop of the ingredient is refused, in the words shown to the player ("still pouring",
    /// "needs a large cup", "cup full"); empty when both checks above let it in.
    std::string WhyRefused(const Ingredient& ingredient) const;
    const std::vector<platform::Ref<Ingredient>>& GetCupIngredients() const { return ingredients; }
    /// "[name], " for each entry in order; empty for an empty cup.
    std::string GetCupIngredientsToString() const;

    /// Computes the layer placements and the surface step once per cup object. A one-layer cup has
    /// its layer at the start placement and a surface step of 2, so its surface effect rises through
    /// the same height as that of a cup of many layers.
    void InitCupBlandShapes();

    /// Handing over: end colour on every body material, lid on.
    void MakeReadyForCustomer();
    /// The customer walked out: empty the cup, free its holder, back to the supply, inactive. The second
    /// body material gets cupStartColor; the others get back the colour they had on the first frame,
    /// so that a reused cup does not look handed over.
    void ReleseCupToPool();

    // ---- the two tasks of a pour, side by side on the global scheduler ----
    /// The vessel: tilt, stream, drain, tilt back; ends the pour (isBeingFilled false).
    platform::Task AnimatePouringCupAnim(platform::Ref<Ingredient> ingredient, float animationDuration);
    /// The new layers grow one after another, lowest first, in animationDuration in total.
    platform::Task AnimateLiquidsSequentially(std::vector<platform::Ref<platform::SkinnedMeshRenderer>> newLiquids,
                                              float animationDuration);

    std::string TypeName() const override { return "CupController"; }

private:
    void AddDryIngredient(Ingredient& ingredient, EffectType effect);
    std::vector<platform::Color> bodyStartColors_;  // the body's colours on the first frame
    platform::TaskHandle pourTask_;
    platform::TaskHandle growthTask_;
};

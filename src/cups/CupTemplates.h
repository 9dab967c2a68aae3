// The scene objects of the cups, built from their authored values: a cup of one size (body, lid,
// teglla visual, surface effects, pouring vessel and stream), one liquid layer, a lid and a holder.
// The cups section of the play scene and the tests build the same objects through these functions.
#pragma once
#include <string>
#include <vector>

#include "core/CameraStates.h"
#include "core/SharedTypes.h"
#include "platform/Math.h"
#include "platform/World.h"

class CupBin;
class CupHolder;

/// One liquid layer: a disc whose blend shape 0 grows it from nothing (0) to full (100). Its height
/// runs along the layer's local z, since the cup turns every new layer a quarter turn about x.
struct LiquidLayerDesign {
    std::string name = "LiquidLayer";
    float diameter = 1.3f;  // local units, before the layer placement's scale
    float thickness = 0.22f;
};

/// The lid put on a handed-over cup.
struct LidDesign {
    std::string name = "Lid";
    float diameter = 1.7f;
    float height = 0.15f;
    platform::Color color{0.95f, 0.95f, 0.92f, 1};
};

/// Everything authored about one cup size.
struct CupDesign {
    std::string name = "Cup";
    CupType cupType = CupType::SmallCup;
    float scale = 1;  // the cup's local scale: every length below is in the cup's own units
    // body (the cup's origin is the middle of its bottom)
    float diameter = 1.6f;
    float height = 2.4f;
    platform::Color cupStartColor{0.96f, 0.96f, 0.96f, 0.6f};  // both body materials while in use (see-through)
    platform::Color cupEndColor{0.55f, 0.36f, 0.22f, 1};   // every body material once handed over
    // what tells the sizes apart besides their height: a handle, a sleeve round the middle
    bool handle = false;
    bool sleeve = false;
    platform::Color partColor{0.62f, 0.45f, 0.3f, 1};  // of the handle or the sleeve
    // liquid layers
    int32_t liquidBlandShapesAmount = 10;
    platform::Vector3 blandShapeStartPos{0, 0.1f, 0};
    platform::Vector3 blandShapeEndPos{0, 2.08f, 0};
    platform::Vector3 blandShapeStartScale{1, 1, 1};
    platform::Vector3 blandShapeEndScale{1.15f, 1.15f, 1};
    std::vector<IngredientType> ingredientsThatCanBeAdded;
    // the pouring vessel
    platform::Vector3 vesselPosition{1.1f, 3.1f, 0};
    platform::Vector3 cupIdleRotation{0, 0, 0};
    platform::Vector3 cupPouringRotation{0, 0, 70};
    float cupRotationTransitionDuration = 0.5f;
    // dragging
    int cupLayerMask = 0;        // default: the interactable layer
    int cupHolderLayerMask = 0;  // default: the cup-holder layer
    WorldBoundaries cupBoundaries{-1e30f, 1e30f, -1e30f, 1e30f, -1e30f, 1e30f};
    float speed = 5;
    platform::Vector3 boxCastSize{1, 1, 1};
    // parts made by their own templates (empty: the defaults above)
    platform::Template liquidTemplate;
    platform::Template lidTemplate;
};

/// Where a holder stands and what kind it is.
struct HolderDesign {
    std::string name = "CupHolder";
    CupHolderType cupHolderType = CupHolderType::WorkingHolder;
    int32_t routeIndex = -1;
    platform::Vector3 position{0};
    platform::Vector3 size{1.9f, 0.2f, 1.9f};  // the collider; its top is at the holder's position
    platform::Color color{0.3f, 0.3f, 0.34f, 1};
};

/// The bin on the counter.
struct BinDesign {
    std::string name = "CupBin";
    platform::Vector3 position{0};  // the middle of its bottom
    float diameter = 0.5f;
    float height = 0.35f;
    platform::Color color{0.3f, 0.32f, 0.36f, 1};
    platform::Color lidColor{0.18f, 0.19f, 0.22f, 1};
};

platform::Template MakeLiquidLayerTemplate(const LiquidLayerDesign& design);
platform::Template MakeLidTemplate(const LidDesign& design);
/// A cup of one size: layer 8 collider, CupController, CupGrabController and its parts.
platform::Template MakeCupTemplate(const CupDesign& design);
/// A holder object on the cup-holder layer, created at once under `parent`.
CupHolder* MakeCupHolder(platform::World& world, const HolderDesign& design, platform::Transform* parent = nullptr);
/// The bin: on the cup-holder layer, so that a released cup's sweep finds it like a holder.
CupBin* MakeCupBin(platform::World& world, const BinDesign& design, platform::Transform* parent = nullptr);

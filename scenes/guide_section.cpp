// The first-day guide: a canvas over the play screen with the hand, the caption and the skip button.
#include "scenes/guide_section.h"

#include <string>

#include "core/ScreenDesign.h"
#include "scenes/SceneContext.h"
#include "input/FirstDayGuide.h"
#include "input/HandController.h"
#include "platform/GameObject.h"
#include "ui/SafeArea.h"

using platform::GameObject;
using platform::Vector2;

namespace {

constexpr int kGuideCanvasOrder = 30;  // over the HUD, the shelf and the countdown; under the pause menu
constexpr float kHandSize = 44;
constexpr float kRingSize = 64;
const char* const kStepNames[kGuideStepCount] = {"cupToHolder", "ingredientToCup", "beansToMachine", "pullLever",
                                                 "serve"};


}  // namespace

void BuildGuideSection(SceneContext& ctx) {
    SceneNode n = ctx.Section("guide");
    platform::World& world = ctx.world();
    world.BeginBuild();
    GameObject* root = world.CreateObject("GuideCanvas");
    root->AddComponent<platform::RectTransform>();
    auto* canvas = root->AddComponent<platform::Canvas>();
    canvas->sortingOrder = kGuideCanvasOrder;
    canvas->referenceResolution = kDesignScreen;  // laid out in design pixels, as the other canvases
    GameObject* safe = platform::CreateStretchedWidget(world, "SafeArea", root);
    safe->AddComponent<SafeArea>();
    auto* guide = root->AddComponent<FirstDayGuide>();
    if (n.exists()) {
        guide->settleSeconds = n.Float("settleSeconds", guide->settleSeconds, 0, 10);
        guide->gestureSeconds = n.Float("gestureSeconds", guide->gestureSeconds, 0.2f, 10);
        SceneNode captions = n["captions"];
        for (int i = 0; i < kGuideStepCount; ++i)
            guide->captions[static_cast<size_t>(i)] = captions.String(kStepNames[i], guide->captions[static_cast<size_t>(i)]);
    }

    // The caption and the skip button side by side just under the top strip: over the back wall,
    // clear of the order labels and of the counter's gestures.
    GameObject* box = platform::CreateWidget(world, "GuideCaption", safe, {0.5f, 1}, {0.5f, 1}, {-65, -150}, {390, 40});
    AddImage(box, {0.08f, 0.06f, 0.05f, 0.8f}, "rounded", false);
    GameObject* line = platform::CreateStretchedWidget(world, "Text", box);
    auto* caption = line->AddComponent<platform::Text>();
    caption->fontSize = 20;
    caption->bold = true;
    guide->caption = *caption;
    guide->captionBox = *box;
    // Only the skip button takes taps; the guide's other widgets let every tap through to the game.
    GameObject* skip = platform::CreateWidget(world, "GuideSkipButton", safe, {0.5f, 1}, {0.5f, 1}, {200, -150}, {116, 40});
    AddImage(skip, {0.86f, 0.45f, 0.2f, 1}, "rounded", true);
    platform::Ref<FirstDayGuide> self = *guide;
    skip->AddComponent<platform::Button>()->onClick.AddListener([self] {
        if (self) self->Skip();
    });
    GameObject* skipLine = platform::CreateStretchedWidget(world, "Caption", skip);
    auto* skipText = skipLine->AddComponent<platform::Text>();
    skipText->text = n.String("skip", "Skip");
    skipText->fontSize = 18;
    skipText->bold = true;
    guide->skipButton = *skip;

    // The hand: a fingertip with a ring around it, travelling along the gesture.
    GameObject* handObject = platform::CreateWidget(world, "Hand", safe, {0, 0}, {0, 0}, {0, 0}, {kHandSize, kHandSize});
    AddImage(handObject, {1, 1, 1, 0.92f}, "hand_dot", false);
    GameObject* ring = platform::CreateWidget(world, "Ring", handObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                              {kRingSize, kRingSize});
    AddImage(ring, {0.98f, 0.78f, 0.2f, 0.9f}, "hand_ring", false);
    auto* hand = root->AddComponent<HandController>();
    hand->handRectTr = handObject->GetComponent<platform::RectTransform>();
    guide->hand = *hand;
    box->SetActive(false);
    skip->SetActive(false);
    world.EndBuild();
    ctx.AddObject("GuideCanvas", root, n.exists() ? n : ctx.root());
}

// Panels sliding in and out.
#include "ui/PanelSlide.h"

#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "tween/CoroutineUtils.h"

using platform::GameObject;

void PanelSlide::Place(float in) {
    // The share is kept even when there is no RectTransform to move, because Show and Hide start
    // from it.
    in_ = in;
    auto* rect = gameObject().GetComponent<platform::RectTransform>();
    if (!rect) return;
    // A whole panel's height below its place is just off the screen.
    rect->SetAnchoredPosition({rect->anchoredPosition().x, -rect->rect().height * (1.f - in)});
}

bool PanelSlide::moving() const { return platform::IsTaskRunning(slide_); }

void PanelSlide::TakeTaps(bool taps) {
    // A second mute in a row must not rescan the panel, and a repeated release has nothing to
    // restore.
    if (taps == takesTaps_) return;
    takesTaps_ = taps;
    if (taps) {
        for (auto& g : mutedGraphics_)
            if (g) g->raycastTarget = true;
        for (auto& b : mutedButtons_)
            if (b) b->interactable = true;
        mutedGraphics_.clear();
        mutedButtons_.clear();
        return;
    }
    // Inactive children are included, so a widget activated later is muted too. Only what is on
    // now is noted, so graphics and buttons that were already off stay off when taps return.
    for (platform::Graphic* g : gameObject().GetComponentsInChildren<platform::Graphic>(true))
        if (g->raycastTarget) {
            g->raycastTarget = false;
            mutedGraphics_.emplace_back(*g);
        }
    for (platform::Button* b : gameObject().GetComponentsInChildren<platform::Button>(true))
        if (b->interactable) {
            b->interactable = false;
            mutedButtons_.emplace_back(*b);
        }
}

void PanelSlide::Show(bool taps) {
    GameObject& go = gameObject();
    const bool wasShown = go.activeSelf() && !leaving();
    // Taps are set even when the panel is already shown, so a panel that came up muted can be
    // released by a second Show.
    TakeTaps(taps);
    if (wasShown) return;  // already in place, or on its way in
    gameObject().world().scheduler().Stop(slide_);
    // OnDisable leaves a hidden panel in place, so it has to be moved down before it is activated
    // or it would flash at full height. A panel caught while leaving keeps its position and turns
    // back from there.
    if (!go.activeSelf()) Place(0);
    leaving_ = false;
    go.SetActive(true);
    platform::Ref<PanelSlide> self = *this;
    // The time shrinks with the distance left: at in_ = 0.4 a 0.35 second slide takes 0.21
    // seconds.
    slide_ = CoroutineUtils::instance()->TweenValue(go, in_, 1, seconds * (1.f - in_), Ease::OutCubic, [self](float v) {
        if (self) self->Place(v);
    });
}

void PanelSlide::ShowAtOnce() {
    gameObject().world().scheduler().Stop(slide_);
    leaving_ = false;
    TakeTaps(true);
    Place(1);
    gameObject().SetActive(true);
}

void PanelSlide::OnEnable() { shownFrame_ = gameObject().world().frameCount(); }

void PanelSlide::Hide() {
    GameObject& go = gameObject();
    if (!go.activeSelf() || leaving()) return;
    // A difference of 0 or 1 means that the panel was activated in this frame or the last.
    // OnDisable then resets its position and taps.
    if (go.world().frameCount() - shownFrame_ <= 1) {
        go.SetActive(false);
        return;
    }
    gameObject().world().scheduler().Stop(slide_);
    TakeTaps(false);
    leaving_ = true;
    platform::Ref<PanelSlide> self = *this;
    slide_ = CoroutineUtils::instance()->TweenValue(go, in_, 0, seconds * in_, Ease::InCubic, [self](float v) {
        if (!self) return;
        self->Place(v);
        if (v > 0) return;
        // Out of sight: put away. The slide is over, so deactivating stops no running task.
        self->leaving_ = false;
        // The handle is cleared before deactivation because OnDisable stops slide_, which would
        // otherwise be the very task that is running this step.
        self->slide_ = {};
        self->gameObject().SetActive(false);
    });
    if (!slide_ && go.activeSelf()) go.SetActive(false);  // nothing to slide
}

void PanelSlide::OnDisable() {
    // However it was hidden, it comes back in place and taking taps when it is shown again by hand.
    gameObject().world().scheduler().Stop(slide_);
    leaving_ = false;
    TakeTaps(true);
    Place(1);
}

bool PanelSlide::Settled(const GameObject& widget) {
    // The walk goes up to the root, since a panel further up moves the widget as well. A panel on
    // its way out does not count as unsettled.
    for (const platform::Transform* t = &widget.transform(); t; t = t->parent())
        if (const auto* slide = t->gameObject().GetComponent<PanelSlide>())
            if (slide->moving() && !slide->leaving_) return false;
    return true;
}

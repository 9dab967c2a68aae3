// Throwing a cup away.
#include "cups/CupBin.h"

#include "cups/CupController.h"
#include "cups/CupControllerManager.h"
#include "ui/FloatingNotes.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace {
constexpr float kLidOpenSeconds = 0.45f;
constexpr float kLidOpenDegrees = -80;
constexpr platform::Color kBinnedColor{0.85f, 0.85f, 0.82f, 1};
}  // namespace

bool CupBin::TryToBinCup(CupController& cup) {
    if (cup.isServed || cup.isBeingFilled) return false;
    cup.ReleseCupToPool();
    ++binnedCups;
    // The cup may have come from the spawn holder: a new one is put out there if it is free.
    CupControllerManager::instance()->TryToSpawnRandomCup();
    if (platform::ParticleSystem* p = puff.Get()) {
        p->gameObject().SetActive(true);
        p->Stop(true);  // a cup binned while the last puff still plays starts a new one
        p->Play();
    }
    platform::Audio::instance().Play(platform::Cue::Bin, transform().position());
    lidOpen_ = kLidOpenSeconds;
    if (FloatingNotes* notes = FloatingNotes::Existing())
        notes->Show("binned", transform().position() + platform::Vector3(0, 0.6f, 0), kBinnedColor, 1.0f);
    if (platform::GameObject* l = lid.Get()) l->transform().SetLocalEulerAngles({kLidOpenDegrees, 0, 0});
    return true;
}

void CupBin::Update() {
    if (lidOpen_ <= 0) return;
    lidOpen_ -= gameObject().world().deltaTime();
    if (lidOpen_ <= 0)
        if (platform::GameObject* l = lid.Get()) l->transform().SetLocalEulerAngles({0, 0, 0});
}

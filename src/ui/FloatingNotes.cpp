// The pool of floating notes.
#include "ui/FloatingNotes.h"

#include <algorithm>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/World.h"

using platform::Vector3;

namespace {
// The backing text sits this far behind the note (world units), a little lower.
const Vector3 kShadowOffset{0.015f, -0.015f, 0.01f};
}  // namespace

// The flag is set before the base Init runs, so it is already in place there.
void FloatingNotes::Init() {
    persistOnSceneLoad = false;
    MonoSingleton<FloatingNotes>::Init();
}

// Hiding a note is what returns it to the pool, and a new one is built only when none is hidden.
// The returned reference points into the vector, so it holds only until the pool next grows.
FloatingNotes::Note& FloatingNotes::FreeNote() {
    for (Note& n : notes_)
        if (n.obj && !n.obj->activeSelf()) return n;
    platform::World& world = gameObject().world();
    Note n;
    platform::GameObject* go = world.CreateObject("Note", &transform());
    platform::GameObject* back = world.CreateObject("Backing", &go->transform());
    // As a child of the note, the backing follows its movement, turning and hiding without further
    // work.
    back->transform().SetLocalPosition(kShadowOffset);
    for (platform::GameObject* part : {back, go}) {
        auto* t = part->AddComponent<platform::Text>();
        t->fontSize = fontSize;
        t->bold = true;
        (part == go ? n.text : n.shadow) = *t;
    }
    n.obj = *go;
    notes_.push_back(n);
    return notes_.back();
}

void FloatingNotes::Show(const std::string& text, Vector3 at, platform::Color color, float life) {
    // Distance is measured between starting points, so a note that has already risen still counts
    // as being where it was shown. Hiding happens before FreeNote is called, which lets the new
    // note reuse the one it replaces.
    for (Note& n : notes_)
        if (n.obj && n.obj->activeSelf() && glm::distance(n.from, at) < kReplaceDistance) n.obj->SetActive(false);
    Note& n = FreeNote();
    n.from = at;
    n.color = color;
    n.age = 0;
    n.life = life > 0 ? life : seconds;
    if (platform::Text* t = n.text.Get()) {
        t->text = text;
        t->color = color;
    }
    if (platform::Text* s = n.shadow.Get()) {
        s->text = text;
        s->color = outline;
    }
    // Placed before it is switched on, so a reused note does not appear at its old spot.
    n.obj->transform().SetPosition(at);
    n.obj->SetActive(true);
}

std::vector<std::string> FloatingNotes::Showing() const {
    std::vector<std::string> shown;
    for (const Note& n : notes_)
        if (n.obj && n.obj->activeSelf() && n.text) shown.push_back(n.text->text);
    return shown;
}

const FloatingNotes::Note* FloatingNotes::Find(const std::string& text) const {
    for (const Note& n : notes_)
        if (n.obj && n.obj->activeSelf() && n.text && n.text->text == text) return &n;
    return nullptr;
}

void FloatingNotes::LateUpdate() {
    const float dt = gameObject().world().deltaTime();
    const platform::Camera* camera = platform::Camera::main();
    for (Note& n : notes_) {
        platform::GameObject* go = n.obj.Get();
        if (!go || !go->activeSelf()) continue;
        n.age += dt;
        if (n.age >= n.life) {
            go->SetActive(false);
            continue;
        }
        // The climb is linear over the note's life: with a rise of 0.3 and a life of 1.6, a note
        // aged 0.8 sits 0.15 higher.
        const float t = n.life > 0 ? n.age / n.life : 1.f;
        go->transform().SetPosition(n.from + Vector3(0, rise * t, 0));
        // The ratio exceeds 1 until the last 0.3 seconds, and the clamp holds the note fully
        // visible until then. With 0.15 seconds left the factor is 0.5.
        const float alpha = std::clamp((n.life - n.age) / kFadeSeconds, 0.f, 1.f);
        // Multiplies the alpha the note was given, not the text's current one, which would
        // compound the fade each frame.
        if (platform::Text* text = n.text.Get()) text->color.a = n.color.a * alpha;
        if (platform::Text* s = n.shadow.Get()) s->color.a = outline.a * alpha;
        // Forward points away from the camera, so the backing's positive z offset lies behind the
        // note as the player sees it.
        if (camera)
            go->transform().SetRotation(
                platform::LookRotation(go->transform().position() - camera->transform().position(), platform::kUp));
    }
}

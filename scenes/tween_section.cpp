// The tween service of the play scene: one object carrying the service, rebuilt with every load.
#include "scenes/tween_section.h"

#include "tween/CoroutineUtils.h"

void BuildTweenSection(SceneContext& ctx) {
    platform::GameObject* go = ctx.world().CreateObject("CoroutineUtils");
    go->AddComponent<CoroutineUtils>();
    ctx.AddObject("CoroutineUtils", go, ctx.root());
}

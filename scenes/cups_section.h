// The cups of the play scene (key "cups"): the cup supply with one cup model per size, the liquid-layer
// and lid templates, the pouring vessel, the drag settings and the holders on the counter.
#pragma once
#include "scenes/SceneContext.h"

/// Creates "CupControllerManager" and the holders (each registered as a named object, so that a
/// queue line can name its serving holder) from the section "cups" (required). Registers each
/// layer and lid template by name and each cup template by size ("cups" family), and declares each
/// cup model for the checks against recipes and ingredients. Refuses: a model without layers (1 to
/// 15), a second model of a size, a model that accepts nothing or names an unknown layer or lid
/// template, a holder name given twice, a serving holder without a queue line, a spawn holder that
/// is missing or a serving holder, and drag bounds whose minimum is above their maximum.
void BuildCupsSection(SceneContext& ctx);

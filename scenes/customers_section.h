// The customer side of the play scene (key "customers"): the customer manager with its queue lines,
// spots, exit points, purchase signs and the customer template.
#pragma once
#include "customers/CustomerBuilders.h"
#include "scenes/SceneContext.h"

/// Creates "CustomerManager" (registered as a named object) from the section "customers" (required).
/// A line's "cupHolder" names its serving holder, an object of another section; that holder must
/// serve the line's index in the list and is hidden until the line opens.
void BuildCustomersSection(SceneContext& ctx);

/// Reads the section into plain values, reporting bad data: a line without an ordering spot and a
/// take-order spot after it, repeated line ids, no open line, no exit point, spawn pauses out of
/// order, a sign for a line that is not 1 or 2 or not in the list, a customer without figures.
CustomersSetup ReadCustomersSetup(const SceneNode& section);

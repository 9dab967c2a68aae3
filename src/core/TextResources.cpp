// The shared constants live in the header; this unit keeps the core library non-empty.
#include "core/TextResources.h"

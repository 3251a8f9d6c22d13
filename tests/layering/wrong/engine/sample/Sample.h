#pragma once
// An engine header that reaches up into the game: the layering check must refuse it.
#include "engine/sample/Other.h"
#include "game/core/sample/Service.h"

#pragma once
// A lower tier included from a higher one is fine.
#include "engine/sample/Sample.h"

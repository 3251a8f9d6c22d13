#pragma once

#include "game/data/record/RecordTypes.h"

#include <array>

namespace Fenmoor::Record {

// The 151 records, row i describing record i. Game content, constant.
const std::array<RecordDefinition, kRecordCount>& getRecordTable();
// The scripts' "UnlockTypes" keys, in the order of UnlockType.
const std::array<const char*, kUnlockTypeCount>& getUnlockTypeNames();
// The scripts' "CODTypes" keys: the causes of death, the first 20 tested by records 88 to 107
// (cause i by record 88 + i), then "Max".
const std::array<const char*, kCauseOfDeathCount>& getCauseOfDeathTypes();

} // namespace Fenmoor::Record

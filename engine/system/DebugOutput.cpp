/*
 * Narrows wide text and writes it to the platform log's Debug category.
 */
#include "engine/system/DebugOutput.h"

#include "engine/system/Text.h"
#include "platform/Log.h"

namespace Tavrin::Utility {

void outputDebugString(std::u16string_view text) {
    Platform::writeLog(Platform::LogCategory::Debug, narrow(text));
}

} // namespace Tavrin::Utility

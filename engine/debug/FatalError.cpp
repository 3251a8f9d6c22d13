/*
 * Last stop for errors the program cannot continue from: the position is formatted and shown
 * first, and only then are the threads told to end.
 */
#include "engine/debug/FatalError.h"

#include "engine/system/Format.h"
#include "engine/system/Text.h"
#include "engine/thread/ThreadManager.h"
#include "platform/MessageBox.h"

#include <cstdlib>

namespace Tavrin::DebugTool {

void reportFatalError(std::string_view sourceFile, int line) {
    const std::u16string text =
        Utility::format(u"File = %s\nLine = %d\n\nOKを押すと強制終了します。", std::string(sourceFile), line);
    Platform::showMessageBox(Utility::narrow(text), "停止");
    // Tested first, so that a failure while no manager exists skips this step.
    if (System::singleton<Thread::TvThreadManager>::exists()) {
        Thread::TvThreadManager::getInstance()->invalidateAllThread();
    }
    std::abort();
}

} // namespace Tavrin::DebugTool

/*
 * Gives loadSdlModule two paths it must refuse, one that fails when the file is opened and one
 * that fails for lack of the entry symbol, then checks the null result and the error text.
 */
#include "platform/SdlModule.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tavrin::Platform;

// A module that cannot be used is refused with one line naming it and the loader's reason.
TEST(SdlModule, AModuleThatCannotBeUsedIsNamedWithTheLoadersReason) {
    struct Case {
        const char* name;
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", "/nonexistent/libtavrin-sdl.so",
         "/nonexistent/libtavrin-sdl.so: cannot open shared object file"},
        {"without the entry", "libm.so.6", "tavrinSdlBackEnd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(loadSdlModule(c.path, error), nullptr);
        // A search from the end limited to position 0 can match only at the start, so this tests a
        // prefix.
        EXPECT_EQ(error.rfind("libtavrin-sdl.so could not be loaded: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

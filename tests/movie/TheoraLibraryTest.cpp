#include "engine/movie/TheoraLibrary.h"

#include <gtest/gtest.h>

#include <string>

// A decoder library that cannot be used is refused with one line naming it and the reason.
TEST(TheoraLibrary, ALibraryThatCannotBeUsedIsNamedWithTheLoadersReason) {
    struct Case {
        const char* name;
        const char* library;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", "libtavrin-no-such-codec.so.1", "cannot open shared object file"},
        {"without the decoder's functions", "libm.so.6", "th_info_init"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(Theora::loadTheoraLibrary(c.library, error));
        EXPECT_EQ(error.rfind(std::string(c.library) + " could not be loaded: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    // The system's library is found by its name and has everything the decoder calls.
    EXPECT_TRUE(Theora::theoraLibraryLoaded());
}

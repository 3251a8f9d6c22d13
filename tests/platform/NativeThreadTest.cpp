#include "platform/NativeThread.h"
#include "platform/ThreadId.h"

#include <gtest/gtest.h>

#include <new>

namespace {

using Tavrin::Platform::NativeThread;

// An exception that left a bare thread's body ended the process by an abort, with no word of
// which thread or why (a movie's sound thread that found no memory, for one).
TEST(NativeThread, AnExceptionLeavingTheBodyEndsTheProgramWithALineAndStatusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto thread =
                NativeThread::start(Tavrin::Platform::allocateThreadId(), [] { throw std::bad_alloc(); });
            if (thread) {
                thread->join();
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1), "ended by an exception: std::bad_alloc; the program ends");
}

} // namespace

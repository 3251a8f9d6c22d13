/*
 * Checks message text: default-built exceptions report fixed strings, while one built with a
 * string reports that string.
 */
#include "engine/system/Exception.h"

#include <gtest/gtest.h>

using namespace Tavrin::Exception;

TEST(Exception, MessagesAsTheEngineReportsThem) {
    EXPECT_EQ(TvException().getMessage(), "例外発生");
    EXPECT_EQ(TvRuntimeException().getMessage(), "実行時例外（範囲外の数値が指定されている)");
    EXPECT_EQ(TvRuntimeException("x").getMessage(), "x");
    EXPECT_EQ(TvInterruptedException().getMessage(), "TvInterruptedException 例外");
    EXPECT_EQ(TvIllegalMonitorStateException().getMessage(), "TvIllegalMonitorStateException 例外");
    TvRuntimeException original("copied");
    // Reading through a base reference and from a copy shows that neither route loses the message
    // "copied".
    const TvException& base = original;
    TvRuntimeException copy = original;
    EXPECT_EQ(base.getMessage(), "copied");
    EXPECT_EQ(copy.getMessage(), "copied");
}

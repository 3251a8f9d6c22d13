// The post request keeps no credentials and posts nothing.
#include "game/core/settings/TweetRequest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace Fenmoor::Test {
namespace {

TEST(TweetRequest, OnlyBothCredentialsTogetherCountAndPostingAlwaysSucceedsWithoutEffect) {
    struct Case {
        const char* name;
        std::u16string token;
        std::u16string secret;
        bool given;
    };
    for (const Case& c :
         {Case{"both", u"token-123", u"secret-456", true}, Case{"no secret", u"token-123", u"", false},
          Case{"no token", u"", u"secret-456", false}, Case{"neither", u"", u"", false}}) {
        const CTweetRequest request(c.token, c.secret);
        EXPECT_EQ(request.hasCredentials(), c.given) << c.name;
        EXPECT_TRUE(request.tweet(u"灰の坑道だ！", true)) << c.name;
    }
}

// The credentials are secrets: the request's bytes hold no copy of them.
TEST(TweetRequest, TheRequestHoldsNoCopyOfTheCredentials) {
    std::u16string token = u"token-abcdefghijklmnopqrstuvwxyz";
    const CTweetRequest request(token, u"secret-abcdefghijklmnopqrstuvwxyz");
    EXPECT_LE(sizeof(request), sizeof(bool));
    token.assign(token.size(), u'x');
    EXPECT_TRUE(request.hasCredentials());
}

} // namespace
} // namespace Fenmoor::Test

/*
 * Accepts a post and reports success, ignoring both arguments and sending nothing.
 */
#include "game/core/settings/TweetRequest.h"

namespace Fenmoor {

bool CTweetRequest::tweet(const std::u16string& message, bool addHashTag) const {
    (void)message;
    (void)addHashTag;
    return true;
}

} // namespace Fenmoor

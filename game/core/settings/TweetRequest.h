#pragma once

#include <string>
#include <string_view>

namespace Fenmoor {

// A post to the short-message service, built from the settings' access token and secret. No
// network access exists, so posting is inert: `tweet` reports success and does nothing. The
// credentials are secrets, so the request keeps no copy of them, only whether both were given;
// nothing here logs, shows or writes them.
class CTweetRequest {
public:
    CTweetRequest(std::u16string_view accessToken, std::u16string_view accessSecret)
        : m_bHasCredentials(!accessToken.empty() && !accessSecret.empty()) {}

    // True when both the token and the secret were given.
    bool hasCredentials() const { return m_bHasCredentials; }

    // Would post the message (with the game's hash tag when asked); always true, no effect.
    bool tweet(const std::u16string& message, bool addHashTag) const;

private:
    bool m_bHasCredentials;
};

} // namespace Fenmoor

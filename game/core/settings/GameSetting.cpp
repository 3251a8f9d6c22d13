/*
 * Fills the settings object from a profile file, supplying a default with each key it looks up.
 * load takes a single snapshot for its keys, whereas readInt, readString and readBool read the
 * file anew on each call and leave the members alone. The write functions go to the file through
 * writeString, so they do not change what the getters return. Flags are stored as the texts "True"
 * and "False".
 */
#include "game/core/settings/GameSetting.h"

#include "engine/system/Format.h"
#include "platform/Profile.h"

namespace Fenmoor {

namespace {

const char16_t* const kDefaultPlayerName = u"名無しの巫女";
// Entry i is the default for Key-i, and kDefaultPads does the same for Pad-i; both lengths must
// match the loops of 12 in load.
constexpr int32_t kDefaultKeys[12] = {120, 123, 125, 122, 30, 43, 29, 44, 15, 16, 56, 17};
constexpr int32_t kDefaultPads[12] = {128, 129, 130, 131, 0, 1, 2, 3, 6, 7, 9, 8};

// Keeps at most the field's capacity, never splitting a surrogate pair.
std::u16string capped(std::u16string text) {
    if (text.size() > CGameSetting::kTextCapacity) {
        size_t size = CGameSetting::kTextCapacity;
        // A high surrogate in the last kept place has its other half beyond the cut, so it goes
        // too: 64 units with a pair at indexes 62 and 63 become 62 units.
        if (text[size - 1] >= 0xD800 && text[size - 1] <= 0xDBFF) {
            --size;
        }
        text.resize(size);
    }
    return text;
}

using Tavrin::Platform::ProfileFile;

// True exactly when the text is "True" (so "true" or "1" read as false).
bool boolOf(const ProfileFile& profile, std::u16string_view section, std::u16string_view key,
            bool defaultValue) {
    // The default is passed as text, so it goes through the same comparison as a value from the
    // file.
    return profile.getString(section, key, defaultValue ? u"True" : u"False") == u"True";
}

} // namespace

// The name is set here as well, so the getter has the default name to return before load runs.
CGameSetting::CGameSetting(std::string filePath)
    : m_filePath(std::move(filePath)), m_playerName(kDefaultPlayerName) {}

// Meant to run once per object, because the two key lists are appended to and not cleared first.
bool CGameSetting::load() {
    // One reading of the file serves every key: read afresh for each key, a large file took
    // many seconds to boot.
    const ProfileFile profile = ProfileFile::read(m_filePath);
    const std::u16string boot = u"BootSetting";
    m_fullScreen = boolOf(profile, boot, u"Fullscreen", false);
    // A negative index wraps to a large unsigned one, -1 to 4294967295, and so ends at the 800x600
    // default.
    auto [width, height] = getWindowSize(static_cast<uint32_t>(profile.getInt(boot, u"WindowSize", 0)));
    m_windowWidth = width;
    m_windowHeight = height;
    m_screenSaverCancel = boolOf(profile, boot, u"ScreenSaverCancel", true);
    m_highFont = boolOf(profile, boot, u"HighFont", true);
    m_frameSkip = profile.getInt(boot, u"FrameSkip", 0);
    // The file holds a whole percentage: the default 50 becomes 0.5.
    m_masterVolume = static_cast<float>(profile.getInt(boot, u"MasterVolumeBGM", 50)) / 100.0f;
    m_playerName = capped(profile.getString(boot, u"PlayerName", kDefaultPlayerName));

    const std::u16string keys = u"KeySetting";
    for (int i = 0; i < 12; ++i) {
        // Pushed in rising order, so position i in the list is the binding for Key-i.
        m_keyboardKeys.push_back(
            profile.getInt(keys, Tavrin::Utility::format(u"Key-%d", i), kDefaultKeys[i]));
    }
    for (int i = 0; i < 12; ++i) {
        m_padButtons.push_back(profile.getInt(keys, Tavrin::Utility::format(u"Pad-%d", i), kDefaultPads[i]));
    }

    const std::u16string posting = u"TwitterSetting";
    m_accessToken = capped(profile.getString(posting, u"AccessToken", u""));
    m_accessSecret = capped(profile.getString(posting, u"AccessSecret", u""));
    m_tweetOnDead = boolOf(profile, posting, u"TweetOnDead", false);
    m_tweetOnCleared = boolOf(profile, posting, u"TweetOnCleared", false);
    m_tweetOnRetired = boolOf(profile, posting, u"TweetOnRetired", false);
    m_tweetOnReturned = boolOf(profile, posting, u"TweetOnReturned", false);
    m_tweetOnMonsterHouse = boolOf(profile, posting, u"TweetOnMonsterHouse", false);
    m_addHashTag = boolOf(profile, posting, u"AddHashTag", false);
    return true;
}

int32_t CGameSetting::readInt(const std::u16string& section, const std::u16string& key,
                              int32_t defaultValue) const {
    return ProfileFile::read(m_filePath).getInt(section, key, defaultValue);
}

std::u16string CGameSetting::readString(const std::u16string& section, const std::u16string& key,
                                        const std::u16string& defaultValue) const {
    // The whole value: what reading into a buffer that doubles while the value may have been
    // cut ends with.
    return ProfileFile::read(m_filePath).getString(section, key, defaultValue);
}

bool CGameSetting::readBool(const std::u16string& section, const std::u16string& key,
                            bool defaultValue) const {
    return boolOf(ProfileFile::read(m_filePath), section, key, defaultValue);
}

bool CGameSetting::writeString(const std::u16string& section, const std::u16string& key,
                               const std::u16string& value) {
    return Tavrin::Platform::writeProfileString(m_filePath, section, key, value);
}

bool CGameSetting::writeInt(const std::u16string& section, const std::u16string& key, int32_t value) {
    // Stored as decimal text, so -5 is written as "-5".
    return writeString(section, key, Tavrin::Utility::format(u"%d", value));
}

bool CGameSetting::writeBool(const std::u16string& section, const std::u16string& key, bool value) {
    // These are the exact texts boolOf compares with, so readBool can get the same flag back.
    return writeString(section, key, value ? u"True" : u"False");
}

std::pair<int32_t, int32_t> getWindowSize(uint32_t index) {
    switch (index) {
    case 1:
        return {640, 480};
    case 2:
        return {480, 360};
    case 3:
        return {320, 240};
    default:
        // Index 0 has no case of its own and shares this result with unknown indexes.
        return {800, 600};
    }
}

} // namespace Fenmoor

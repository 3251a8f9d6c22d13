#include "game/core/settings/GameSetting.h"

#include "engine/system/Format.h"
#include "platform/Profile.h"

namespace Fenmoor {

namespace {

const char16_t* const kDefaultPlayerName = u"名無しの巫女";
constexpr int32_t kDefaultKeys[12] = {120, 123, 125, 122, 30, 43, 29, 44, 15, 16, 56, 17};
constexpr int32_t kDefaultPads[12] = {128, 129, 130, 131, 0, 1, 2, 3, 6, 7, 9, 8};

// Keeps at most the field's capacity, never splitting a surrogate pair.
std::u16string capped(std::u16string text) {
    if (text.size() > CGameSetting::kTextCapacity) {
        size_t size = CGameSetting::kTextCapacity;
        if (text[size - 1] >= 0xD800 && text[size - 1] <= 0xDBFF) {
            --size;
        }
        text.resize(size);
    }
    return text;
}

} // namespace

CGameSetting::CGameSetting(std::string filePath)
    : m_filePath(std::move(filePath)), m_playerName(kDefaultPlayerName) {}

bool CGameSetting::load() {
    const std::u16string boot = u"BootSetting";
    m_fullScreen = readBool(boot, u"Fullscreen", false);
    auto [width, height] = getWindowSize(static_cast<uint32_t>(readInt(boot, u"WindowSize", 0)));
    m_windowWidth = width;
    m_windowHeight = height;
    m_screenSaverCancel = readBool(boot, u"ScreenSaverCancel", true);
    m_highFont = readBool(boot, u"HighFont", true);
    m_frameSkip = readInt(boot, u"FrameSkip", 0);
    m_masterVolume = static_cast<float>(readInt(boot, u"MasterVolumeBGM", 50)) / 100.0f;
    m_playerName = capped(readString(boot, u"PlayerName", kDefaultPlayerName));

    const std::u16string keys = u"KeySetting";
    for (int i = 0; i < 12; ++i) {
        m_keyboardKeys.push_back(readInt(keys, Tavrin::Utility::format(u"Key-%d", i), kDefaultKeys[i]));
    }
    for (int i = 0; i < 12; ++i) {
        m_padButtons.push_back(readInt(keys, Tavrin::Utility::format(u"Pad-%d", i), kDefaultPads[i]));
    }

    const std::u16string posting = u"TwitterSetting";
    m_accessToken = capped(readString(posting, u"AccessToken", u""));
    m_accessSecret = capped(readString(posting, u"AccessSecret", u""));
    m_tweetOnDead = readBool(posting, u"TweetOnDead", false);
    m_tweetOnCleared = readBool(posting, u"TweetOnCleared", false);
    m_tweetOnRetired = readBool(posting, u"TweetOnRetired", false);
    m_tweetOnReturned = readBool(posting, u"TweetOnReturned", false);
    m_tweetOnMonsterHouse = readBool(posting, u"TweetOnMonsterHouse", false);
    m_addHashTag = readBool(posting, u"AddHashTag", false);
    return true;
}

int32_t CGameSetting::readInt(const std::u16string& section, const std::u16string& key,
                              int32_t defaultValue) const {
    return Tavrin::Platform::getProfileInt(m_filePath, section, key, defaultValue);
}

std::u16string CGameSetting::readString(const std::u16string& section, const std::u16string& key,
                                        const std::u16string& defaultValue) const {
    // A value that fills the buffer up to its last one or two places may have been cut:
    // read again with twice the room.
    size_t room = 64;
    std::u16string text;
    for (;;) {
        size_t count = Tavrin::Platform::getProfileString(m_filePath, section, key, defaultValue, text, room);
        if (count != room - 1 && count != room - 2) {
            return text;
        }
        room *= 2;
    }
}

bool CGameSetting::readBool(const std::u16string& section, const std::u16string& key,
                            bool defaultValue) const {
    return readString(section, key, defaultValue ? u"True" : u"False") == u"True";
}

bool CGameSetting::writeString(const std::u16string& section, const std::u16string& key,
                               const std::u16string& value) {
    return Tavrin::Platform::writeProfileString(m_filePath, section, key, value);
}

bool CGameSetting::writeInt(const std::u16string& section, const std::u16string& key, int32_t value) {
    return writeString(section, key, Tavrin::Utility::format(u"%d", value));
}

bool CGameSetting::writeBool(const std::u16string& section, const std::u16string& key, bool value) {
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
        return {800, 600};
    }
}

} // namespace Fenmoor

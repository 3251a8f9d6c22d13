/*
 * Declares an object that holds the start-up settings as plain members behind getters that only
 * return them. Members start with usable defaults, except the key lists and credentials, which are
 * empty until load fills them from the file. The read and write functions bypass the members and
 * work on the file by section and key. Copying is disabled, so users have to share one object by
 * reference or pointer.
 */
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Fenmoor {

// The start-up settings, read once from "./config.ini" before the window exists and only
// read afterwards. The game never writes the file. The posting-service credentials are
// held for the posting request only: nothing logs, shows or writes them.
class CGameSetting {
public:
    // Counted in UTF-16 units, so a character stored as a surrogate pair takes two of the 63.
    static constexpr size_t kTextCapacity = 63; // characters a name or credential field holds

    // Only stores the path and opens nothing; a relative path is resolved against the working
    // directory at each later access.
    explicit CGameSetting(std::string filePath = "./config.ini");
    virtual ~CGameSetting() = default;
    CGameSetting(const CGameSetting&) = delete;
    CGameSetting& operator=(const CGameSetting&) = delete;

    // Returns true even when the values came from the defaults, so the result says nothing about
    // the file.
    bool load();

    int32_t getScreenWidth() const { return m_screenWidth; }
    int32_t getScreenHeight() const { return m_screenHeight; }
    bool isFullScreen() const { return m_fullScreen; }
    int32_t getWindowWidth() const { return m_windowWidth; }
    int32_t getWindowHeight() const { return m_windowHeight; }
    bool isScreenSaverCancel() const { return m_screenSaverCancel; }
    bool isHighFont() const { return m_highFont; }
    int32_t getFrameSkip() const { return m_frameSkip; }
    float getMasterVolume() const { return m_masterVolume; }
    const std::u16string& getPlayerName() const { return m_playerName; }
    const std::u16string& getAccessToken() const { return m_accessToken; }
    const std::u16string& getAccessSecret() const { return m_accessSecret; }
    bool isTweetOnDead() const { return m_tweetOnDead; }
    bool isTweetOnCleared() const { return m_tweetOnCleared; }
    bool isTweetOnRetired() const { return m_tweetOnRetired; }
    bool isTweetOnReturned() const { return m_tweetOnReturned; }
    bool isTweetOnMonsterHouse() const { return m_tweetOnMonsterHouse; }
    bool isAddHashTag() const { return m_addHashTag; }
    // Empty before load and twelve entries after its single run; the position is the number in
    // Key-0 to Key-11.
    const std::vector<int32_t>& getKeyboardKeys() const { return m_keyboardKeys; }
    const std::vector<int32_t>& getPadButtons() const { return m_padButtons; }

    // Costs a whole reading of the file per call, so avoid it in loops over many keys.
    int32_t readInt(const std::u16string& section, const std::u16string& key, int32_t defaultValue) const;
    std::u16string readString(const std::u16string& section, const std::u16string& key,
                              const std::u16string& defaultValue) const;
    // True exactly when the text is "True".
    bool readBool(const std::u16string& section, const std::u16string& key, bool defaultValue) const;

    // Passes on the result of the platform's profile write.
    bool writeString(const std::u16string& section, const std::u16string& key, const std::u16string& value);
    bool writeInt(const std::u16string& section, const std::u16string& key, int32_t value);
    bool writeBool(const std::u16string& section, const std::u16string& key, bool value);

private:
    std::string m_filePath;
    // load does not touch the screen size: it stays 800x600 whichever window size is chosen.
    int32_t m_screenWidth = 800;
    int32_t m_screenHeight = 600;
    bool m_fullScreen = false;
    int32_t m_windowWidth = 800;
    int32_t m_windowHeight = 600;
    bool m_screenSaverCancel = true;
    bool m_highFont = true;
    int32_t m_frameSkip = 0;
    // A fraction, matching the 50 percent that load falls back to.
    float m_masterVolume = 0.5f;
    std::u16string m_playerName;
    std::u16string m_accessToken;
    std::u16string m_accessSecret;
    bool m_tweetOnDead = false;
    bool m_tweetOnCleared = false;
    bool m_tweetOnRetired = false;
    bool m_tweetOnReturned = false;
    bool m_tweetOnMonsterHouse = false;
    bool m_addHashTag = false;
    std::vector<int32_t> m_keyboardKeys;
    std::vector<int32_t> m_padButtons;
};

// The window-size table: 0 800x600, 1 640x480, 2 480x360, 3 320x240; anything else 800x600.
std::pair<int32_t, int32_t> getWindowSize(uint32_t index);

} // namespace Fenmoor

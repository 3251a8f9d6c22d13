#pragma once

#include "game/scene/ExtraScriptScene.h"

#include <cstdint>
#include <string>

namespace Fenmoor::Scene {

// The extra menu's report screen (type 11), whose behaviour is the script
// "Script/Menu/Extra/Report.lua": it can show a stored ranking record in the result scene and
// play movies below what it draws. Its global C functions are in ExtraSceneFunctions.
class CReport final : public CExtraScriptScene {
public:
    static constexpr const char16_t* kScriptPath = u"Script/Menu/Extra/Report.lua";

    // Fonts, script with the Game, Graphics, Audio, Item and InputSystem tables and the nine
    // functions, the script's "initialize" with the scene, a black clear colour and a fresh
    // frame timer. False when the script or a table cannot be set up.
    bool initialize() override;
    // The script's "comeBack" once a called scene (the result) has returned.
    bool onComeBack(int32_t leftSceneID) override;
    void onLostDevice() override;
    void onResetDevice() override;

    // PlayMovie: with no player yet, a new one opened on the path; false (no player kept) when
    // it cannot be made or opened. With a player already there nothing new starts: false.
    bool playMovie(const std::u16string& path, bool loop);
    // StopMovie: false without a player; else stops and deletes it, true.
    bool stopMovie();
    bool isPlayMovie() const { return drawsMovie(); }
    // SetResultInfo: hands entry `index` (0..7) of the dungeon's score list to the result scene
    // through the hand-over block (next scene 11, a copy of the record in the record slot) and
    // answers that entry's valid flag. False, changing nothing, without a ranking or for an
    // index outside the list.
    bool setResultInfo(const std::u16string& dungeonKey, int32_t index);
    // SetCapture: the screen drawn so far becomes the game's screen capture.
    void setCapture();
};

} // namespace Fenmoor::Scene

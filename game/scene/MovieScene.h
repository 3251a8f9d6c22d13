#pragma once

#include "engine/scene/SceneBase.h"
#include "game/core/manager/MoviePlayer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Fenmoor::Scene {

// The scenes that play one movie full screen (the logo, the promotion, the play demo and the
// movie scene): each is this base driven by one row that says which movie, where, what the
// fade does, which keys skip it and where it goes when the movie has ended, was skipped or
// could not be opened.
class CMovieScene : public Tavrin::SceneController::TvSceneBase {
public:
    static constexpr int32_t kDrawPriority = 9750000;

    // What `initialize` does with the screen fade.
    enum class Fade : uint8_t {
        None,
        Reset,          // the fade is reset before the movie opens
        ResetThenFadeIn // reset, then a fade in of `fadeInSeconds` once the movie was opened
    };
    // The keys (held in this update) that skip the movie.
    enum class Skip : uint8_t {
        None,
        EitherKey, // one of the two keys
        BothKeys   // the two keys together
    };
    // What the scene does when it has no movie.
    enum class WithoutMovie : uint8_t {
        GoOnAtOnce, // posts the jump to the next scene in its first update
        WaitForSkip // waits until the skip keys are held, then ends as a movie would
    };

    struct Row {
        std::u16string moviePath;
        // True: the window's size from the settings; false: 800 x 600.
        bool windowSized = false;
        Fade fade = Fade::None;
        float fadeInSeconds = 0.0f;
        Skip skip = Skip::None;
        uint32_t skipKeys[2] = {0, 0};
        WithoutMovie withoutMovie = WithoutMovie::GoOnAtOnce;
        // The scene jumped to when the movie has ended or was skipped.
        int32_t nextScene = 0;
        // A fade out of this many seconds starts as the movie ends (0: none).
        float endFadeOutSeconds = 0.0f;
    };

    explicit CMovieScene(Row row) : m_row(std::move(row)) {}
    ~CMovieScene() override;

    bool initialize() override;
    bool update() override;
    bool draw() override;
    bool finalize() override;
    void onLostDevice() override;
    void onResetDevice() override;

    const Row& getRow() const { return m_row; }
    // Null when the movie could not be opened, and after `finalize`.
    IMoviePlayer* getPlayer() const { return m_pPlayer.get(); }

protected:
    // Before the movie opens: the movie scene reads its hand-over block into the row.
    virtual void readHandOver() {}
    // Right after the movie was opened (or failed to open).
    virtual void onOpened() {}
    // The movie has ended or was skipped: the fade out of the row, then the jump.
    virtual void endMovie();
    // Whether the frame is drawn: while there is a player.
    virtual bool drawsFrame() const { return m_pPlayer != nullptr; }

    Row m_row;
    std::unique_ptr<IMoviePlayer> m_pPlayer;

private:
    bool isSkipHeld() const;
    void releasePlayer();
};

} // namespace Fenmoor::Scene

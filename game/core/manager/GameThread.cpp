#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/movie/MovieClock.h"
#include "engine/system/Exception.h"
#include "game/core/manager/GameManager.h"

namespace Fenmoor {

namespace Graphics = Tavrin::Graphics;

void CGameManager::gameThreadMain() {
    Tavrin::InputSystem::TvInputSystem* input = Tavrin::InputSystem::TvInputSystem::getInstance();
    m_sceneController.setSceneFactory(m_environment.createSceneFactory ? m_environment.createSceneFactory()
                                                                       : m_pSceneFactory);
    // Through the scene-number check: a developer's start scene that names no scene is named on
    // the debug output and the title comes instead.
    requestSceneJump(m_environment.startupSceneID);
    m_frameTimer.reset();
    const int32_t frameSkip = getSetting().getFrameSkip();
    int32_t frameSkipCount = 0;

    try {
        while (m_gameThread.update()) {
            // The device test. A lost device neither updates nor draws; the window thread then
            // polls for the reset, and this thread pauses instead of spinning.
            bool lost;
            {
                CFrameGuard lock(m_frameLock);
                lost = testDevice();
            }
            if (lost) {
                m_gameThread.sleep(kLostDeviceSleepMs);
                continue;
            }

            const uint32_t repeats = getReplaySpeed();
            for (uint32_t i = 0; i < repeats; ++i) {
                // Outside the per-frame lock: the loaders may need it to finish their work.
                if (m_pReplayRun) {
                    m_pReplayRun->waitForLoaders();
                }
                if (input) {
                    input->updateDevices();
                }
                // A fast-forwarded replay advances in equal steps, and so does every pass of a
                // developer's replay run, whatever the clock says.
                if (m_pReplayRun && m_pReplayRun->isDeterministic()) {
                    m_frameStep = 1.0f / static_cast<float>(kFramesPerSecond);
                } else {
                    m_frameStep = repeats == 1
                                      ? static_cast<float>(m_frameTimer.getLastFrameDuration()) / 1000.0f
                                      : 1.0f / static_cast<float>(m_frameTimer.getFPS());
                }
                // A replay run's movies go by these steps too (the movie clock is stepped for
                // it): the pass goes on once they have caught up with it, so the pictures drawn
                // and the ends of movies fall on the same frames however busy the machine is.
                if (m_pReplayRun) {
                    Theora::MovieClock::instance().advance(m_frameStep);
                }
                for (const auto& keys : m_virtualKeys) {
                    keys->update();
                }
                if (m_pLiveVirtualKey) {
                    m_pLiveVirtualKey->update();
                }
                // A recording keeps the keys just read; a playback answers with its own.
                if (m_pReplay && !m_virtualKeys.empty()) {
                    m_pReplay->updateReplay(*m_virtualKeys.front());
                }
                if (m_pReplayRun && !m_virtualKeys.empty()) {
                    m_pReplayRun->onReplayKeys(*m_virtualKeys.front());
                }
                // The fade has its own lock: a floor-setup script on a loader thread may drive it.
                if (m_pFade) {
                    m_pFade->update(m_frameStep);
                }
                Tavrin::AudioSystem::TvAudioSystem::getInstance()->update(m_frameStep);
                if (m_pSEManager) {
                    m_pSEManager->update();
                }
                if (m_pScreenEffects) {
                    m_pScreenEffects->update(m_pRenderer.get(), m_frameStep);
                }
                bool updated;
                {
                    CFrameGuard lock(m_frameLock);
                    updated = updateScenes();
                }
                if (!updated || !m_gameThread.isValid()) {
                    break;
                }
                if (m_pReplayRun) {
                    m_pReplayRun->onUpdated();
                }
            }

            const bool deterministic = m_pReplayRun && m_pReplayRun->isDeterministic();
            if (!m_pReplayRun || m_pReplayRun->isPaced()) {
                m_frameTimer.waitFrame();
            }
            if (m_pRenderQueue) {
                m_pRenderQueue->clear();
            }
            if (++frameSkipCount > frameSkip) {
                frameSkipCount = 0;
            }
            // A replay run never has a late frame: what it draws cannot depend on the clock.
            const bool skipped = frameSkipCount != 0 || (!deterministic && m_frameTimer.isLate());
            if (skipped && !(m_pReplayRun && m_pReplayRun->isFrameWanted())) {
                continue;
            }

            // A job the update woke on a loader (a creature arriving on its cell) changes what
            // this frame shows once it gets there: a replay run draws after it has finished, so
            // its frames do not depend on how the threads were scheduled. Outside the per-frame
            // lock, as before the update.
            if (m_pReplayRun) {
                m_pReplayRun->waitForLoaders();
            }
            if (m_pRenderQueue && m_pScreenEffects) {
                m_pRenderQueue->addRenderQueue(kScreenEffectPriority,
                                               [this] { m_pScreenEffects->draw(m_pRenderer.get()); });
            }
            m_pSceneSide->drawLayers();
            if (!m_sceneController.draw()) {
                break;
            }
            if (m_pRenderQueue) {
                m_pRenderQueue->sort();
            }
            CFrameGuard lock(m_frameLock);
            drawFrame();
            if (m_pReplayRun && m_pRenderer) {
                m_pReplayRun->onFrameDrawn(*m_pRenderer);
            }
        }
        // The window thread reads the current scene under this lock for a device reset.
        CFrameGuard lock(m_frameLock);
        m_sceneController.reset();
    } catch (const Tavrin::Exception::TvInterruptedException&) {
        // An interrupted game thread ends without resetting the scenes.
    }
}

bool CGameManager::testDevice() {
    const Graphics::TvResult level =
        m_pRenderer ? m_pRenderer->getGraphicsDevice()->testCooperativeLevel() : Graphics::kTvOk;
    if (m_pWindow) {
        if (level == Graphics::kTvDeviceLost || level == Graphics::kTvDeviceNotReset) {
            m_pWindow->setBlockingLoop(false);
        } else if (level == Graphics::kTvOk) {
            m_pWindow->setBlockingLoop(true);
        }
    }
    if (level != Graphics::kTvDeviceLost) {
        return false;
    }
    m_frameTimer.reset();
    return true;
}

bool CGameManager::updateScenes() {
    m_pSceneSide->updateLayers();
    if (m_pRecordNotice) {
        m_pRecordNotice->update(m_frameStep);
    }
    return m_sceneController.update();
}

void CGameManager::drawFrame() {
    if (!m_pRenderer) {
        return;
    }
    m_pRenderer->clear(Graphics::TvClearFlags::eTarget | Graphics::TvClearFlags::eStencil,
                       m_clearColor.load() | 0xFF000000u, 1.0f, 0);
    if (Graphics::tvFailed(m_pRenderer->beginScene())) {
        return;
    }
    Graphics::ITavrinSprite* sprite = m_pRenderer->getSprite();
    sprite->begin();
    if (m_pRenderQueue) {
        m_pRenderQueue->execute();
    }
    // The fade lies over everything queued, the record notice over the fade.
    if (m_pFade) {
        m_pFade->draw();
    }
    if (m_pRecordNotice) {
        m_pRecordNotice->draw(kRecordNoticeX, kRecordNoticeY);
    }
    sprite->end();
    if (Graphics::tvSucceeded(m_pRenderer->endScene())) {
        m_pRenderer->present();
    }
}

} // namespace Fenmoor

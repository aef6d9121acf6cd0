#include "GameApplication.h"

#include "GameDriverScenes.h"
#include "GameHomeLayer.h"
#include "GameHostBridge.h"
#include "GameSceneFlow.h"
#include "GameSound.h"
#include "GameStartup.h"
#include "GameTransitionMask.h"
#include "UserDataManager.h"
#include "engine/base/NotificationCenter.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace {

int g_launchCount = 0;

}  // namespace

int GameApplication::launchCount() { return g_launchCount; }

void GameApplication::applicationWillLaunch() {
    if (m_prepared) return;
    m_prepared = true;
    FileUtils::getInstance().addSearchPath("rankicon");
    // The screens name plain image files; the index resolves them to their shared pages. A
    // bad index is logged by the cache, and images outside it still load as files.
    TextureCache* textures = TextureCache::getInstance();
    textures->addImageRegionIndexList("pages/index.plist");
    // Decoding is most of a cold start: the home screen's pictures decode in parallel while
    // the host makes its GL context, and its first frame finds them ready to upload.
    textures->decodeImagesInBackground(GameHomeLayer::firstFrameImages());
    // Nothing decodes ahead after it: a screen made behind the mask has its pages decoded on
    // the workers while the mask closes (GameSceneFlow), so home keeps only its own.
}

bool GameApplication::applicationDidFinishLaunching() {
    ++g_launchCount;
    Director* director = Director::getInstance();
    // The host's runner has made the GL view; attach it if the director does not have it yet.
    if (!director->getRenderer() && Renderer::current()) director->setRenderer(Renderer::current());
    // The fit is the host's: phones stretch the design area over the screen (exact fit), a
    // desktop window letterboxes it so that resizing never distorts the art.
    director->setDesignResolutionSize(640, 1136, director->getResolutionPolicy());
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    applicationWillLaunch();
    registerGameDriverScenes();

    GameSceneFlow::runFirstScene();
    // Every later change of screen goes through the mask: its shapes decode on the workers
    // behind the home screen's files and upload a frame at a time, not on the first change's
    // entry frame.
    TextureCache::getInstance()->decodeImagesInBackground(GameTransitionMask::maskImageNames());
    return true;
}

void GameApplication::applicationDidShowFirstFrame() {
    // The tables the home screen did not make load behind its first frame, not before it; a
    // round finds them all.
    createGameSingletons();
}

void GameApplication::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    if (UserDataManager::sharedUserDataManager()->isPlayMusic()) GameSound::pauseBackgroundMusic();
    NotificationCenter::getInstance()->postNotification(kDidEnterBackground);
}

void GameApplication::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    if (UserDataManager::sharedUserDataManager()->isPlayMusic()) GameSound::resumeBackgroundMusic();
    NotificationCenter::getInstance()->postNotification(kWillEnterForeground);
}

void GameApplication::applicationDidPressBack() {
    if (GameSceneFlow::pressBack()) platformExitGame();
}

engine::Application* createGameApplication() { return new GameApplication(); }

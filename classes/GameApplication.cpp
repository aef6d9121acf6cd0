#include "GameApplication.h"

#include "GameDriverScenes.h"
#include "GameHomeScene.h"
#include "GameSound.h"
#include "GameStartup.h"
#include "UserDataManager.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

FrameRenderer* g_glView = nullptr;
int g_launchCount = 0;

}  // namespace

void GameApplication::setGLView(FrameRenderer* view) { g_glView = view; }

FrameRenderer* GameApplication::getGLView() { return g_glView; }

int GameApplication::launchCount() { return g_launchCount; }

bool GameApplication::applicationDidFinishLaunching() {
    ++g_launchCount;
    Director* director = Director::getInstance();
    if (g_glView) director->setRenderer(g_glView);
    director->setDesignResolutionSize(640, 1136, ResolutionPolicy::ExactFit);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    FileUtils::getInstance().addSearchPath("rankicon");
    // The screens name plain image files; the index resolves them to their shared pages. A
    // bad index is logged by the cache, and images outside it still load as files.
    TextureCache::getInstance()->addImageRegionIndexList("pages/index.plist");
    registerGameDriverScenes();

    Scene* home = GameHomeScene::scene();
    if (!home) {
        ENGINE_LOG_ERROR("GameApplication: the home screen could not be made");
        home = Scene::create();
    }
    director->runWithScene(home);
    // The home screen may already have made some of these; all are loaded before the first
    // frame.
    createGameSingletons();
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    if (UserDataManager::sharedUserDataManager()->isPlayMusic()) GameSound::pauseBackgroundMusic();
    NotificationCenter::getInstance()->postNotification("GameApplicationDidEnterBackground");
}

void GameApplication::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    if (UserDataManager::sharedUserDataManager()->isPlayMusic()) GameSound::resumeBackgroundMusic();
    NotificationCenter::getInstance()->postNotification("GameApplicationWillEnterForeground");
}

engine::Application* createGameApplication() { return new GameApplication(); }

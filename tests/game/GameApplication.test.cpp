/*
 * Runs the application object through launch, a lost and rebuilt GL context, background and
 * foreground, the back button and start-up on damaged files, and checks the calls that go out to
 * the host. The fixture takes back part of the base set-up, so that start-up has to register the
 * image index and search path by itself. Most tests run a GameApplication of their own, while the
 * first goes through the host runner as a phone does. Store, tables, textures, director and host
 * methods are shared by the whole process, so each test or loop pass has to put back what it
 * changed.
 */
#include "GameApplication.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "AlbumTypeManager.h"
#include "FrontTestSupport.h"
#include "GameBox.h"
#include "GameHomeLayer.h"
#include "GameHomeScene.h"
#include "GameHostBridge.h"
#include "GamePlayLayer.h"
#include "GamePlayScene.h"
#include "GameTransitionMask.h"
#include "engine/base/NotificationCenter.h"
#include "engine/host/HostCall.h"
#include "engine/host/HostRunner.h"
#include "engine/io/UserDefault.h"
#include "platform/entry/GameEntry.h"

using namespace engine;
using front_test::countCalls;

namespace {

// Counts the posts of one notification while alive.
class PostCounter : public Object {
public:
    // The counter registers itself by address, so it counts from here until its destructor takes
    // it off the centre. Where it is declared decides which posts are counted.
    explicit PostCounter(const std::string& name) {
        NotificationCenter::getInstance()->addObserver(
            this, notification_selector(PostCounter::onPost), name, nullptr);
    }
    ~PostCounter() override { NotificationCenter::getInstance()->removeAllObservers(this); }
    void onPost(Object*) { ++posts; }
    int posts = 0;
};

class GameApplicationTest : public front_test::FrontTest {
protected:
    // The base set-up has to come first, since it registers the index and search paths that are
    // removed here.
    void SetUp() override {
        FrontTest::SetUp();
        // Start-up registers the shipped index itself and adds its own search path.
        TextureCache::getInstance()->removeImageRegionIndex();
        FileUtils::getInstance().removeAllSearchPaths();
        FileUtils::getInstance().setResourceRoot(std::string(CF_SOURCE_DIR) + "/resources");
    }
    // The resource root goes back before the base tear-down, which resets the tables and the
    // player record.
    void TearDown() override {
        FileUtils::getInstance().setResourceRoot(CF_SOURCE_DIR);
        FrontTest::TearDown();
    }
    static bool searches(const std::string& path) {
        const auto& paths = FileUtils::getInstance().getSearchPaths();
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    }
};

// The shared off-screen host gave the runner its first surface without the game; here the
// runner starts as a phone host starts it, so the next surface launches the application.
TEST_F(GameApplicationTest, FirstSurfaceLaunchesOnceAndASecondOnlyRestoresAndPostsOnce) {
    HostRunner& runner = HostRunner::getInstance();
    ASSERT_FALSE(runner.isLaunched());
    // The host must let go of its surface before the runner is started with the game's options, so
    // that the surface made below is the first one this start sees.
    host().stop();
    HostStartOptions options = platform::gameStartOptions();
    options.resourceRoot = std::string(CF_SOURCE_DIR) + "/resources";
    options.dataDirectory = m_storeDirectory;
    ASSERT_TRUE(runner.start(std::move(options)));
    // The count belongs to the class and runs on across tests, so the checks compare it with this
    // value and not with 1.
    int launchesBefore = GameApplication::launchCount();
    ASSERT_TRUE(host().start(320, 568));

    Director* director = Director::getInstance();
    Application* app = Application::getInstance();
    ASSERT_NE(dynamic_cast<GameApplication*>(app), nullptr);
    EXPECT_EQ(GameApplication::launchCount(), launchesBefore + 1);
    EXPECT_EQ(director->getRenderer(), host().renderer());
    EXPECT_STREQ(director->getRunningScene()->className(), "GameHomeScene");
    // The design size stays 640 x 1136 although the surface is 320 x 568; both have the same
    // proportions, so filling the surface exactly distorts nothing.
    EXPECT_EQ(director->getWinSize(), Size(640, 1136));
    EXPECT_EQ(director->getResolutionPolicy(), ResolutionPolicy::ExactFit);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_TRUE(searches("rankicon"));
    EXPECT_FALSE(AlbumTypeManager::isSharedAlbumTypeManagerCreated())
        << "the album table waits for its first user";
    runFrames(2);
    // The mask's shapes arrive behind the home screen's files, before any change of screen.
    TextureCache* cache = TextureCache::getInstance();
    // True once each mask image has a texture under its own name.
    auto masksLoaded = [cache] {
        for (const std::string& mask : GameTransitionMask::maskImageNames())
            if (!cache->textureForKey(mask)) return false;
        return true;
    };
    // Gives the background loading at least 3 s in all, as 3000 frames with a sleep of 1 ms each,
    // and stops as soon as the last mask is there. The sleep leaves time for decoding, and the
    // frames let finished images arrive.
    for (int frame = 0; frame < 3000 && !masksLoaded(); ++frame) {
        runFrames(1);
        usleep(1000);
    }
    // Asks again mask by mask, so that a timeout above is reported with the name of the image that
    // did not come.
    for (const std::string& mask : GameTransitionMask::maskImageNames())
        EXPECT_NE(cache->textureForKey(mask), nullptr) << mask << " waits for the first change";

    // Created after the launch, so the one post expected below is that of the restored context.
    PostCounter foreground("event_come_to_foreground");
    host().loseContext();
    ASSERT_TRUE(host().recreateContext());
    EXPECT_EQ(Application::getInstance(), app);
    EXPECT_EQ(GameApplication::launchCount(), launchesBefore + 1);
    EXPECT_EQ(foreground.posts, 1);
    EXPECT_STREQ(director->getRunningScene()->className(), "GameHomeScene");
    runFrames(2);
    // The home screen still draws after the restore: its sky is not the clear colour.
    pieces_test::Pixel p =
        pieces_test::pixelAt(host().readPixels(), host().width(), host().height(), 320, 1100);
    EXPECT_GT(p.r + p.g + p.b, 200);
    // The first request creates the table, which had not been there after the launch.
    EXPECT_NE(AlbumTypeManager::sharedAlbumTypeManager(), nullptr);

    // Back to the shared host without the game for the other tests.
    host().stop();
    runner.stop();
    ASSERT_TRUE(host().start(320, 568));
    FileUtils::getInstance().setResourceRoot(std::string(CF_SOURCE_DIR) + "/resources");
}

// Start-up decodes the home screen's files before the first frame asks for them: the files its
// named images come from must be exactly those the first home frame draws from, for a new
// player (the first-visit gift over the screen) and a returning one (no gift), or a file decodes
// on the GL thread after all (or one decodes for nothing).
TEST_F(GameApplicationTest, TheFilesDecodedEarlyAreThoseOfTheHomeScreensFirstFrame) {
    for (bool returning : {false, true}) {
        SCOPED_TRACE(returning ? "returning player" : "new player");
        // This flag makes the player a returning one: with it set, the home screen comes up
        // without the gift.
        store().setBoolForKey("Free_Box", returning);
        TextureCache* cache = TextureCache::getInstance();
        // Empties the cache, so that the texture counts below belong to this pass alone.
        cache->removeAllTextures();
        GameApplication app;
        // Runs just the early part of start-up. No scene is started; the home layer is built by
        // hand below, and building it is what draws the files into the cache.
        app.applicationWillLaunch();
        EXPECT_TRUE(searches("rankicon"));
        ASSERT_TRUE(cache->hasImageRegion("home_title.png")) << "the page index is registered";
        EXPECT_TRUE(cache->isDecodingInBackground("home_back_1.jpg"));
        EXPECT_EQ(cache->textureCount(), 0u) << "nothing is uploaded before the GL context";

        GameHomeLayer* home = GameHomeLayer::layer();
        ASSERT_NE(home, nullptr);
        ASSERT_EQ(find<GameBox>(home) != nullptr, !returning)
            << "only a new player's home shows the gift";
        // Taken right after the layer is built, before the lookups below, so it counts the files
        // the layer itself needed.
        const std::size_t drawnFrom = cache->textureCount();
        std::set<Texture2D*> named;
        for (const std::string& image : GameHomeLayer::firstFrameImages()) {
            // An image packed into a shared page is found by its region and gives that page's
            // texture; one with a file of its own is found by its name as key.
            SpriteFrame* region = cache->loadedRegionForImage(image);
            Texture2D* texture = region ? region->getTexture() : cache->textureForKey(image);
            EXPECT_NE(texture, nullptr) << image << " is not drawn by the first frame";
            // A set, so two images from the same page count once. As each texture found comes from
            // the cache, equal sizes mean that the named files and the drawn files are the same,
            // with none left over on either side.
            named.insert(texture);
        }
        EXPECT_EQ(named.size(), drawnFrom) << "one named image for each file the frame draws from";
        for (const std::string& image : GameHomeLayer::firstFrameImages())
            EXPECT_FALSE(cache->isDecodingInBackground(image)) << image << " waits unused";
    }
}

TEST_F(GameApplicationTest, BackgroundAndForegroundStopTheLoopAndPauseMusicOnlyWhenItIsOn) {
    for (bool music : {true, false}) {
        SCOPED_TRACE(music ? "music on" : "music off");
        GameApplication app;
        ASSERT_EQ(app.run(), 0);
        // The first switch is the music. It is set after the start, so that both passes start up
        // alike and differ just in what follows.
        record()->setPlaySwitchesForTesting(music, true);
        PostCounter left(GameApplication::kDidEnterBackground);
        PostCounter back(GameApplication::kWillEnterForeground);
        // Throws away the calls made while starting, so the counts below cover the background and
        // foreground steps alone.
        sound->takeCalls();

        app.enterBackground();
        EXPECT_FALSE(Director::getInstance()->isAnimationRunning());
        EXPECT_EQ(left.posts, 1);
        app.enterForeground();
        EXPECT_TRUE(Director::getInstance()->isAnimationRunning());
        EXPECT_EQ(back.posts, 1);
        std::vector<std::string> calls = sound->takeCalls();
        EXPECT_EQ(countCalls(calls, "pauseBackgroundMusic"), music ? 1 : 0);
        EXPECT_EQ(countCalls(calls, "resumeBackgroundMusic"), music ? 1 : 0);
        // Ends the scene and drops the changed record, so the next pass can start an application
        // afresh.
        resetDirector();
        UserDataManager::resetForTesting();
    }
}

// A resource folder of links to the shipped files, with some removed or damaged.
class DamagedResources {
public:
    DamagedResources() {
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // has made.
        char pattern[] = "/tmp/front_resources_XXXXXX";
        m_root = mkdtemp(pattern);
        std::filesystem::path shipped = std::filesystem::path(CF_SOURCE_DIR) / "resources";
        // Links the top level only. A subfolder is a single link, so remove and damage should be
        // given names of top-level files.
        for (const auto& entry : std::filesystem::directory_iterator(shipped))
            std::filesystem::create_symlink(entry.path(), m_root / entry.path().filename());
    }
    // Removes the links themselves; remove_all does not follow them into the shipped folder.
    ~DamagedResources() { std::filesystem::remove_all(m_root); }
    void remove(const std::string& name) { std::filesystem::remove(m_root / name); }
    void damage(const std::string& name) {
        // The link has to go first. Opening it for writing would follow it and overwrite the
        // shipped file.
        remove(name);
        // The text breaks off inside a key element, so the file exists and can be opened but is
        // not well-formed XML.
        std::ofstream(m_root / name) << "<?xml version=\"1.0\"?><plist><dict><key>";
    }
    std::string root() const { return m_root.string(); }

private:
    std::filesystem::path m_root;
};

TEST_F(GameApplicationTest, DamagedOrMissingFilesAreNamedAndHomeIsStillReached) {
    struct Case {
        const char* file;
        bool damaged;
    };
    // Covers tables that cannot be parsed, a table that is missing, and a missing picture and
    // music file.
    for (Case c : {Case{"ItemType.plist", true}, Case{"CarrotType.plist", false},
                   Case{"RankType.plist", true}, Case{"home_back_1.jpg", false},
                   Case{"homeBack.mp3", false}}) {
        SCOPED_TRACE(c.file);
        DamagedResources resources;
        c.damaged ? resources.damage(c.file) : resources.remove(c.file);
        FileUtils::getInstance().setResourceRoot(resources.root());
        // Start-up must read from the damaged folder, so the old search paths, loaded tables,
        // player record and cached textures are all dropped first. Anything kept would hide the
        // broken file, and no error would name it.
        FileUtils::getInstance().removeAllSearchPaths();
        resetTableManagers();
        UserDataManager::resetForTesting();
        TextureCache::getInstance()->removeAllTextures();
        pieces_test::LogCapture log;
        {
            GameApplication app;
            ASSERT_EQ(app.run(), 0);
            runSeconds(0.5f);
            app.applicationDidShowFirstFrame();  // as the runner does: the rest of the tables
            EXPECT_STREQ(Director::getInstance()->getRunningScene()->className(), "GameHomeScene");
            EXPECT_TRUE(log.contains(c.file)) << "no error names the file";
            resetDirector();
        }
        UserDataManager::resetForTesting();
    }
}

TEST_F(GameApplicationTest, BackPausesARunningRoundAndAsksToQuitAtHome) {
    // A returning player's home has no gift over it, so the back press below meets the plain home
    // screen.
    store().setBoolForKey("Free_Box", true);
    int asked = 0;
    // The method adds to a local variable by reference, so it must be unregistered before the test
    // returns.
    HostCall::registry().registerStaticVoidMethod(
        kGameHostBridgeClass, GameHostBridge::kExitGame.name, GameHostBridge::kExitGame.signature,
        [&asked] { ++asked; });
    GameApplication app;
    ASSERT_EQ(app.run(), 0);
    runFrames(2);
    app.applicationDidPressBack();
    EXPECT_EQ(asked, 1) << "home asks the host";

    // A new player's round opens on a gift: back then leaves it alone, as it does the
    // count-down; once the round runs, back pauses it.
    record()->setItemCount("2001", 3);
    GamePlayScene* play = GamePlayScene::scene();
    ASSERT_NE(play, nullptr);
    Director::getInstance()->replaceScene(play);
    runFrames(1);
    GamePlayLayer* layer = play->getPlayLayer();
    // Presses back on each frame until the round runs, for at most 600 frames, and closes a gift
    // when one is open so that the round can go on. None of these presses may pause the round.
    for (int i = 0; i < 600 && layer->getRoundState() != GamePlayRoundState::Running; ++i) {
        if (layer->getRoundState() != GamePlayRoundState::Running) app.applicationDidPressBack();
        EXPECT_NE(layer->getRoundState(), GamePlayRoundState::Paused);
        if (GameBox* gift = find<GameBox>(play)) gift->menuCancel(nullptr);
        runFrames(1);
    }
    ASSERT_EQ(layer->getRoundState(), GamePlayRoundState::Running);
    app.applicationDidPressBack();
    EXPECT_EQ(layer->getRoundState(), GamePlayRoundState::Paused);
    // Still 1 from the press at home: neither the presses before the round nor the one that paused
    // it asked the host to quit.
    EXPECT_EQ(asked, 1);
    HostCall::registry().unregisterAllStaticMethods();
    resetDirector();
}

TEST_F(GameApplicationTest, ADamagedStoreIsRecoveredNotWipedAndHomeIsReached) {
    // Two saves, so both copies exist; then the newer one is damaged.
    store().setIntegerForKey("login_get_count", 3);
    store().setBoolForKey("Free_Box", true);
    ASSERT_TRUE(store().flush());
    store().setIntegerForKey("login_get_count", 4);
    ASSERT_TRUE(store().flush());
    // Picks the slot written last by file time. The first name is taken as a start, and another
    // replaces it if that file exists and is newer.
    std::filesystem::path newest;
    for (const char* name : UserDefault::kSlotNames) {
        std::filesystem::path slot = std::filesystem::path(m_storeDirectory) / name;
        if (newest.empty() ||
            (std::filesystem::exists(slot) &&
             std::filesystem::last_write_time(slot) > std::filesystem::last_write_time(newest)))
            newest = slot;
    }
    // Cutting the file in half leaves a copy that is there but incomplete, as a broken-off write
    // would.
    std::filesystem::resize_file(newest, std::filesystem::file_size(newest) / 2);
    // Moving the store to another folder and back makes it read its files again; otherwise it
    // would answer from memory with the 4 set above.
    store().setStorePath(m_storeDirectory + "/elsewhere");
    store().setStorePath(m_storeDirectory);
    UserDataManager::resetForTesting();

    GameApplication app;
    ASSERT_EQ(app.run(), 0);
    EXPECT_STREQ(Director::getInstance()->getRunningScene()->className(), "GameHomeScene");
    EXPECT_EQ(store().openResult(), StoreOpenResult::Recovered);
    EXPECT_TRUE(store().getBoolForKey("Free_Box")) << "progress survives";
    // The damaged copy held 4 and the one before it 3, so 3 shows that the older copy was read and
    // that the store did not start empty.
    EXPECT_EQ(store().getIntegerForKey("login_get_count"), 3) << "the last good copy";
    resetDirector();
}

TEST(GameHostBridgeTest, EachCallReachesItsMethodAndAMissingOneFallsBack) {
    HostCallRegistry& registry = HostCall::registry();
    // Methods left by an earlier test would answer the calls below and hide the fallbacks.
    registry.unregisterAllStaticMethods();
    const char* bridge = kGameHostBridgeClass;
    EXPECT_TRUE(platformMusic()) << "no host method: music on";
    // With nothing registered, these three calls simply have to return.
    platformExitGame();
    platformAbout();
    platformMoreGame();

    std::vector<std::string> called;
    for (const char* method : {"exitGame", "gameAbout", "moreGame"}) {
        // The list is captured by reference, to be filled by the later calls, and the name by
        // copy, because the loop variable changes with each pass.
        registry.registerStaticVoidMethod(bridge, method, "()V",
                                          [&called, method] { called.push_back(method); });
    }
    // Answers false, the opposite of the fallback, so the check below can tell that the method was
    // really asked.
    registry.registerStaticBooleanMethod(bridge, "isJniMusic", "()Z", [] { return false; });
    platformExitGame();
    platformAbout();
    platformMoreGame();
    EXPECT_FALSE(platformMusic());
    EXPECT_EQ(called, (std::vector<std::string>{"exitGame", "gameAbout", "moreGame"}));
    // The registered methods refer to the local list, so they must be gone before it is.
    registry.unregisterAllStaticMethods();
}

}  // namespace

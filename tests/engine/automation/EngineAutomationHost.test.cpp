/*
 * Drives a real EngineAutomationHost with scripts and compares the JSON it prints, or the state of
 * the engine, with what is expected. The fixture puts a small scene on the Director; its run
 * method parses a script, executes it command by command and returns the printed lines. Small node
 * classes give the queries something to show: images, texts, a draggable marker and a counter.
 * Director, DeviceClock, UserDefault, SoundEngine, FileUtils and the registry of driver scenes are
 * shared by the whole process, so much of the set-up and clean-up restores them between tests. The
 * last fixture renders real pixels.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/SimpleAudioEngine.h"
#include "engine/automation/DriverScenes.h"
#include "engine/automation/EngineAutomationHost.h"
#include "engine/automation/JsonWriter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/NodeDescription.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/system/DeviceClock.h"
#include "engine/system/RandomSource.h"
#include "support/RenderTestSupport.h"

using namespace engine;

namespace {

// Stands in for a sprite or a label: shows an image or a text.
class Shown : public Node {
public:
    static Shown* create(std::string image, std::optional<std::string> text) {
        Shown* node = createAutoreleased<Shown>();
        node->m_image = std::move(image);
        node->m_text = std::move(text);
        return node;
    }
    const char* className() const override { return "Shown"; }
    // The tree and find queries get a node's image and text through this hook, so a node is found
    // by whatever it writes here.
    void describe(NodeDescription& d) const override {
        d.image = m_image;
        d.text = m_text;
    }

private:
    std::string m_image;
    std::optional<std::string> m_text;
};

// Drags its marker by the finger's movement.
class DragLayer : public Layer {
public:
    static DragLayer* create() { return createAutoreleased<DragLayer>(); }
    bool init() override {
        if (!Layer::init()) return false;
        // One-by-one mode hands the layer single touches, and returning true from touchBegan
        // claims the touch so that its moves arrive in touchMoved.
        setTouchMode(TouchMode::OneByOne);
        setTouchEnabled(true);
        marker = Shown::create("marker.png", std::nullopt);
        marker->setContentSize(Size(20, 10));
        marker->setAnchorPoint(Vec2(0.5f, 0.5f));
        // With the anchor in the middle, position (100, 100) and size 20 x 10 put the lower left
        // corner at (90, 95), which is the x and y that the tree query reports.
        marker->setPosition(100, 100);
        addChild(marker, 2, 7);
        return true;
    }
    bool touchBegan(Touch*) override { return true; }
    void touchMoved(Touch* touch) override {
        // Adding the movement instead of jumping to the finger keeps the marker's distance from
        // it. A drag from (300, 300) to (360, 260) therefore adds (60, -40) in total, however many
        // moves it is split into.
        marker->setPosition(marker->getPosition() + touch->getLocation() -
                            touch->getPreviousLocation());
    }
    const char* className() const override { return "DragLayer"; }
    // A plain pointer: the layer keeps the marker alive as its child, so it is valid as long as
    // the marker is not removed.
    Node* marker = nullptr;
};

// A screen with state of its own for the `game` query.
class CounterLayer : public Layer {
public:
    static CounterLayer* create(int count) {
        CounterLayer* layer = createAutoreleased<CounterLayer>();
        if (layer) layer->count = count;
        return layer;
    }
    const char* className() const override { return "CounterLayer"; }
    // Returning true is what gets a layer listed under "screens" by the game query. DragLayer does
    // not override this, so the fixture's own scene gives an empty list.
    bool hasDriverState() const override { return true; }
    // Writes just its own key and value, because the host has already opened the object and
    // written the class name into it.
    void writeDriverState(JsonWriter& json) const override { json.key("count").value(count); }
    int count = 0;
};

class EngineAutomationHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pool is pushed before any node is created and popped last in TearDown, so
        // autoreleased objects of one test do not live on into the next.
        AutoreleasePool::push();
        Director::getInstance()->reset();
        m_scene = Scene::create();
        m_layer = DragLayer::create();
        m_scene->addChild(m_layer);
        Shown* caption = Shown::create("", std::string("Hello \"you\""));
        caption->setVisible(false);
        m_layer->addChild(caption, -1);
        Director::getInstance()->runWithScene(m_scene);
    }
    // The order matters: the Director lets go of its scenes and the fixture drops its own hold on
    // the layer before the pool is popped. The real clock is put back because the clock command
    // changes a DeviceClock that later tests share.
    void TearDown() override {
        clearDriverScenes();
        Director::getInstance()->reset();
        m_layer = nullptr;
        DeviceClock::getInstance().useRealClock();
        AutoreleasePool::pop();
    }
    // Returns what this script alone printed. The executor is new on each call, so fingers held
    // down or a background state do not carry over to the next call, while the host and what it
    // has gathered do. A failed command marks the test as failed, but the commands after it still
    // run.
    std::string run(const std::string& script) {
        std::vector<ScriptCommand> commands;
        ScriptError error;
        EXPECT_TRUE(parseScript(script, commands, error)) << error.describe();
        std::ostringstream out;
        ScriptExecutor executor(m_host, out);
        for (const ScriptCommand& command : commands) {
            EXPECT_NE(executor.execute(command, error), ScriptExecutor::Status::Failed)
                << error.describe();
        }
        return out.str();
    }

    EngineAutomationHost m_host;
    Scene* m_scene = nullptr;
    // Held, so a test may look at it after its scene has been replaced and freed.
    Ref<DragLayer> m_layer;
};

TEST_F(EngineAutomationHostTest, TreeAndFindDescribeTheScene) {
    // Children come in z order, not in the order they were added: the caption has z -1 and so
    // precedes the marker with z 2. Hidden nodes are listed too, with visible false.
    EXPECT_EQ(run("scene\ntree\n"),
              "{\"scene\":\"Scene\",\"incoming\":null}\n"
              "{\"tree\":{\"class\":\"Scene\",\"tag\":-1,\"image\":null,\"frame\":null,"
              "\"text\":null,\"x\":0,\"y\":0,\"width\":640,\"height\":1136,\"visible\":true,"
              "\"opacity\":255,\"z\":0,\"actions\":0,\"paused\":false,\"children\":["
              "{\"class\":\"DragLayer\",\"tag\":-1,\"image\":null,\"frame\":null,\"text\":null,"
              "\"x\":0,\"y\":0,\"width\":640,\"height\":1136,\"visible\":true,\"opacity\":255,"
              "\"z\":0,\"actions\":0,\"paused\":false,\"children\":["
              "{\"class\":\"Shown\",\"tag\":-1,\"image\":null,\"frame\":null,"
              "\"text\":\"Hello \\\"you\\\"\",\"x\":0,\"y\":0,\"width\":0,\"height\":0,"
              "\"visible\":false,\"opacity\":255,\"z\":-1,\"actions\":0,\"paused\":false,"
              "\"children\":[]},"
              "{\"class\":\"Shown\",\"tag\":7,\"image\":\"marker.png\",\"frame\":null,"
              "\"text\":null,\"x\":90,\"y\":95,\"width\":20,\"height\":10,\"visible\":true,"
              "\"opacity\":255,\"z\":2,\"actions\":0,\"paused\":false,\"children\":[]}]}]}}\n");

    // Quotes inside text that does not begin with a quote are plain characters, so the second
    // query looks for the caption's exact text.
    std::string found = run("find image marker.png\nfind text Hello \"you\"\nfind text nope\n");
    std::istringstream lines(found);
    std::string image, text, none;
    std::getline(lines, image);
    std::getline(lines, text);
    std::getline(lines, none);
    // rfind from position 0 can match only at the very start, which makes this a prefix check.
    EXPECT_EQ(image.rfind("{\"nodes\":[{\"class\":\"Shown\",\"tag\":7,", 0), 0u) << image;
    EXPECT_NE(text.find("\"text\":\"Hello \\\"you\\\"\""), std::string::npos) << text;
    EXPECT_EQ(none, "{\"nodes\":[]}");
}

TEST_F(EngineAutomationHostTest, StartRunsARegisteredSceneAndGameShowsItsScreens) {
    // The factory receives the words after the scene's name. It refuses them by filling in the
    // error and returning null.
    registerDriverScene("Counter", [](const std::vector<std::string>& words, std::string& error) {
        if (words.size() != 1) {
            error = "usage: start Counter N";
            // The cast gives both returns the type Scene*, which a lambda without a declared
            // return type needs.
            return static_cast<Scene*>(nullptr);
        }
        Scene* scene = Scene::create();
        scene->addChild(CounterLayer::create(std::stoi(words[0])));
        // Added second but with z -1, so the game query lists count 2 before count 5.
        scene->addChild(CounterLayer::create(2), -1);
        return scene;
    });
    EXPECT_EQ(run("game\n"), "{\"scene\":\"Scene\",\"screens\":[]}\n");
    unsigned long before = Director::getInstance()->getTotalFrames();
    EXPECT_EQ(run("start Counter 5\ngame\n"),
              "{\"scene\":\"Scene\",\"screens\":[{\"class\":\"CounterLayer\",\"count\":2},"
              "{\"class\":\"CounterLayer\",\"count\":5}]}\n");
    // Starting a scene steps exactly one frame, so the query that follows already sees the new
    // scene.
    EXPECT_EQ(Director::getInstance()->getTotalFrames() - before, 1u);

    std::string error;
    // The factory's message comes back with the scene's name in front, while an unregistered name
    // is answered with the list of known scenes.
    EXPECT_EQ(makeDriverScene("Counter", {}, error), nullptr);
    EXPECT_EQ(error, "scene \"Counter\" could not start: usage: start Counter N");
    EXPECT_EQ(makeDriverScene("Nope", {}, error), nullptr);
    EXPECT_EQ(error, "unknown scene \"Nope\" (known: Counter)");
}

TEST_F(EngineAutomationHostTest, DragMovesTheNodeThroughTheDispatcher) {
    unsigned long before = Director::getInstance()->getTotalFrames();
    run("drag 300 300 360 260 0.5\n");
    // Half a second at 60 frames a second is 30 frames. The marker starts at (100, 100) and ends
    // at (160, 60).
    EXPECT_EQ(Director::getInstance()->getTotalFrames() - before, 30u);
    EXPECT_FLOAT_EQ(m_layer->marker->getPositionX(), 160);
    EXPECT_FLOAT_EQ(m_layer->marker->getPositionY(), 60);
}

TEST_F(EngineAutomationHostTest, ClockSeedAndBackground) {
    run("clock 2025-03-04T05:06:07\nseed 12\n");
    LocalDateTime local = DeviceClock::getInstance().localTime();
    EXPECT_EQ(local.hour, 5);
    EXPECT_EQ(local.second, 7);
    EXPECT_EQ(RandomSource::getInstance().getSeed(), 12u);

    unsigned long frames = Director::getInstance()->getTotalFrames();
    double start = DeviceClock::getInstance().now();
    // The wait passes 2 seconds of device time without a Director frame, and the 60 frames add 1
    // second, so the clock moves by 3 seconds but the frame count by 60.
    run("background\nwait 2\nforeground\nframes 60\n");
    // The loop stood still in the background, yet device time went on.
    EXPECT_EQ(Director::getInstance()->getTotalFrames() - frames, 60u);
    EXPECT_NEAR(DeviceClock::getInstance().now() - start, 3.0, 1e-3);
    EXPECT_TRUE(Director::getInstance()->isAnimationRunning());
}

TEST_F(EngineAutomationHostTest, LogShowsLinesSinceTheLastQuery) {
    // setLogSink returns the sink it replaces, so the variable holds the earlier sink, which the
    // last line puts back, and not the silent one.
    LogSink quiet = setLogSink([](LogLevel, const std::string&) {});
    EngineAutomationHost host;  // captures in front of the quiet sink
    ENGINE_LOG_WARNING("first %d", 1);
    JsonWriter json;
    host.writeLog(json);
    EXPECT_EQ(json.str().rfind("{\"log\":[{\"frame\":", 0), 0u) << json.str();
    EXPECT_NE(json.str().find("\"level\":\"warning\",\"text\":\"first 1\"}]}"), std::string::npos)
        << json.str();
    // A query takes the lines it prints, so a second one with no logging in between finds an empty
    // list.
    JsonWriter again;
    host.writeLog(again);
    EXPECT_EQ(again.str(), "{\"log\":[]}");
    setLogSink(quiet);
}

TEST_F(EngineAutomationHostTest, SceneNamesATransitionsIncomingScene) {
    Scene* next = Scene::create();
    next->addChild(Shown::create("next.png", std::nullopt));
    Director::getInstance()->replaceScene(TransitionScene::create(1.0f, next));
    // The replacement needs a frame to take effect. One frame of a transition that lasts a second
    // leaves it still under way, with both scenes in place.
    run("frames 1\n");
    EXPECT_EQ(run("scene\n"), "{\"scene\":\"TransitionScene\",\"incoming\":\"Scene\"}\n");
    // Both scenes are on screen during the transition, so both are searched.
    EXPECT_NE(run("find image next.png\n"), "{\"nodes\":[]}\n");
    EXPECT_NE(run("find image marker.png\n"), "{\"nodes\":[]}\n");
    std::string tree = run("tree\n");
    EXPECT_NE(tree.find("\"outgoing\":{\"class\":\"Scene\""), std::string::npos);
    EXPECT_NE(tree.find("\"incoming\":{\"class\":\"Scene\""), std::string::npos);
}

TEST_F(EngineAutomationHostTest, StoreShowsEveryKeyWithItsType) {
    namespace fs = std::filesystem;
    // Two levels are missing after the removal, so setting the data directory has to create the
    // parent as well.
    fs::path dir = fs::temp_directory_path() / "automation-store-test" / "nested";
    fs::remove_all(dir.parent_path());
    std::string error;
    ASSERT_TRUE(m_host.setDataDirectory(dir.string(), error)) << error;
    EXPECT_TRUE(fs::is_directory(dir));
    UserDefault& store = UserDefault::getInstance();
    store.setStringForKey("name", "胡萝卜\n");
    store.setIntegerForKey("diamonds", -12);
    store.setBoolForKey("isPlaySound", true);
    // Keys are printed in sorted order, not in the order they were stored, and the line break in
    // the name appears as an escape, which keeps the answer on one line.
    EXPECT_EQ(run("store\n"),
              "{\"store\":{\"diamonds\":{\"type\":\"integer\",\"value\":-12},"
              "\"isPlaySound\":{\"type\":\"bool\",\"value\":true},"
              "\"name\":{\"type\":\"string\",\"value\":\"胡萝卜\\n\"}}}\n");
    store.flush();

    // A data directory that cannot be made is refused with its name.
    EXPECT_FALSE(m_host.setDataDirectory("/proc/automation-store", error));
    EXPECT_NE(error.find("\"/proc/automation-store\""), std::string::npos) << error;
    fs::remove_all(dir.parent_path());
}

TEST_F(EngineAutomationHostTest, SoundsListsCallsSinceTheLastQuery) {
    FileUtils& files = FileUtils::getInstance();
    // The resource root is shared by the process, so it is kept here and put back at the end.
    std::string root = files.getResourceRoot();
    files.setResourceRoot(std::string(CF_SOURCE_DIR) + "/tests/fixtures/audio");
    SoundEngine& sound = SoundEngine::getInstance();
    sound.playBackgroundMusic("tone.mp3", true);
    unsigned id = sound.playEffect("tone.mp3");
    sound.stopEffect(id);
    // The effect's id is handed out at run time, so the expected text is built around it. The
    // second query prints an empty list because the first took the recorded calls.
    EXPECT_EQ(run("sounds\nsounds\n"),
              "{\"sounds\":[{\"call\":\"playBackgroundMusic\",\"file\":\"tone.mp3\",\"loop\":true},"
              "{\"call\":\"playEffect\",\"id\":" +
                  std::to_string(id) +
                  ",\"file\":\"tone.mp3\",\"loop\":false},"
                  "{\"call\":\"stopEffect\",\"id\":" +
                  std::to_string(id) +
                  "}]}\n"
                  "{\"sounds\":[]}\n");
    files.setResourceRoot(root);
}

// A change of screen that `start` replaces leaves the pictures of its next screen decoding
// (made behind the change, they have no pixels yet); the started screen shows the same
// picture at once, and must show it whole, not as an empty texture's black.
class StartOverAChangeTest : public testsupport::RenderTest {
protected:
    void TearDown() override {
        clearDriverScenes();
        // The textures are dropped before the base class takes down the rendering they belong to.
        TextureCache::getInstance()->removeAllTextures();
        RenderTest::TearDown();
    }
};

TEST_F(StartOverAChangeTest, TheStartedScreenShowsThePicturesTheChangeLeftDecoding) {
    TextureCache* cache = TextureCache::getInstance();
    ASSERT_TRUE(cache->addImageRegionIndexList("pageindex.plist"));
    {
        // While this object lives, new pictures are left to decode later. Leaving the block does
        // not finish them, as the next check confirms.
        TextureCache::PendingLoads later;
        ASSERT_NE(Sprite::create("carrot.png"), nullptr);
    }
    ASSERT_TRUE(cache->hasPendingLoads());
    registerDriverScene("Carrot", [](const std::vector<std::string>&, std::string&) {
        Scene* scene = Scene::create();
        Sprite* carrot = Sprite::create("carrot.png");
        carrot->setPosition(320, 568);
        carrot->setScale(4);
        scene->addChild(carrot);
        return scene;
    });
    const std::uint32_t black = testsupport::rgba(0, 0, 0, 255);
    // The pixel in the middle of the screen is black beforehand, so another colour there after the
    // start must come from the carrot.
    ASSERT_EQ(pixelAt(320, 568), black);
    EngineAutomationHost host;
    std::string error;
    ASSERT_TRUE(host.startScene("Carrot", {}, error)) << error;
    // Starting the scene has finished the outstanding decoding, so the picture has its pixels by
    // the time it is drawn.
    EXPECT_FALSE(cache->hasPendingLoads());
    EXPECT_NE(pixelAt(320, 568), black);
}

}  // namespace

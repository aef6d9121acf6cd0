/*
 * Drives a GameTransitionMask change one frame at a time on the off-screen renderer and checks
 * what the window shows, when the incoming scene learns it has entered, and what stays in memory.
 * The fixture puts a red scene on screen, startTransition() hands a blue one to the director
 * inside a mask, and step() advances a frame counter together with the host. The coloured scenes
 * keep a pointer to that counter, which is how a test learns the frame on which an entry finished.
 * Tests on finer drawing detail use scenes full of sprites instead, and compare stored pictures or
 * hashes of whole frames.
 */
#include <functional>
#include <set>
#include <string_view>
#include <vector>

#include "GameTransitionMask.h"
#include "PiecesTestSupport.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/system/RandomSource.h"
#include "support/RenderTestSupport.h"

using namespace engine;
using pieces_test::Pixel;
using pieces_test::SceneTest;

namespace {

// A scene of one colour that notes the frame of its entry-finished call.
class ColourScene : public Scene {
public:
    static ColourScene* create(Color4B color, const int* clock) {
        auto* scene = createAutoreleased<ColourScene>();
        scene->addChild(LayerColor::create(color));
        scene->m_clock = clock;
        return scene;
    }
    // Copies the counter at the moment of the call, so the number is right only if the counter is
    // advanced before the frame runs, as step() does.
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        enteredAtFrame = *m_clock;
    }
    // Stays -1 until the entry finishes; the waiting loops use a negative value as their sign to
    // go on.
    int enteredAtFrame = -1;
    // Counts instances through the constructor and destructor, so a scene kept alive by a leaked
    // reference shows up as a count above 0.
    static inline int alive = 0;
    ColourScene() { ++alive; }
    ~ColourScene() override { --alive; }

private:
    const int* m_clock = nullptr;
};

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};

class TransitionMaskTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The masks are drawn at random, so a fixed seed is what makes a test, and above all its
        // reference pictures, repeat exactly.
        RandomSource::getInstance().setSeed(7);
        outgoing = ColourScene::create(kRed, &frame);
        Director::getInstance()->runWithScene(outgoing);
        // One drawn frame makes the red scene the running one before a test asks for a change.
        runFrames(1);
    }

    // Replaces the scene through a 1.6 s mask; frame 0 is the frame that enters it.
    void startTransition() {
        incoming = ColourScene::create(kBlue, &frame);
        Director::getInstance()->replaceScene(GameTransitionMask::create(1.6f, incoming));
        // Zeroed after the request, which only takes effect when a frame runs; the first step()
        // therefore runs as frame 1.
        frame = 0;
    }
    void step() {
        // Advanced before the run, so a scene that finishes entering during this frame notes this
        // frame's number and not the one before.
        ++frame;
        runFrames(1);
    }
    // Takes design points with y pointing up: (320, 568) is the middle of the 640 x 1136 design
    // and (2, 2) its bottom left corner. Each call reads back the whole window.
    Pixel pixel(float x, float y) {
        std::vector<std::uint8_t> pixels = host().readPixels();
        return pieces_test::pixelAt(pixels, host().width(), host().height(), x, y);
    }
    bool windowIsBlack() {
        std::vector<std::uint8_t> pixels = host().readPixels();
        // Four bytes a pixel; alpha is left out, and a channel may be 1 off zero to allow for
        // rounding in the blend.
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            if (pixels[i] > 1 || pixels[i + 1] > 1 || pixels[i + 2] > 1) return false;
        }
        return true;
    }

    // Only step() advances this. runFrames() and runSeconds() leave it as it is, so a test that
    // uses them for the change cannot rely on enteredAtFrame.
    int frame = 0;
    // Plain pointers that own nothing: the scenes live as long as the director or a transition
    // holds them.
    ColourScene* outgoing = nullptr;
    ColourScene* incoming = nullptr;
};

// Allows 2 steps a channel and ignores alpha: (253, 2, 0) still counts as kRed, (252, 0, 0) does
// not.
bool isColour(Pixel p, Color4B c) {
    return std::abs(p.r - c.r) <= 2 && std::abs(p.g - c.g) <= 2 && std::abs(p.b - c.b) <= 2;
}
bool isBlack(Pixel p) { return p.r <= 1 && p.g <= 1 && p.b <= 1; }

TEST_F(TransitionMaskTest, ClosesOverTheOldScreenHoldsBlackAndOpensOverTheNewOne) {
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    startTransition();
    bool touchesStayedOff = true;
    // Frames 21, 48 and 75 of 96: while the shape closes, at the midpoint, and while it opens.
    std::vector<int> sampleFrames = {pieces_test::framesIn(0.35f), pieces_test::framesIn(0.8f),
                                     pieces_test::framesIn(1.25f)};
    std::vector<Pixel> centres, corners;
    std::vector<bool> black;
    // Stops at the entry, or after 99 frames if it never comes, so a stuck transition fails the
    // checks below instead of hanging.
    while (frame < pieces_test::framesIn(1.6f) + 3 && incoming->enteredAtFrame < 0) {
        step();
        // The entry frame itself is exempt, since touches may come back on in the same frame.
        if (incoming->enteredAtFrame < 0 && touches->isDispatchEvents()) touchesStayedOff = false;
        for (int sample : sampleFrames) {
            if (frame != sample) continue;
            centres.push_back(pixel(320, 568));
            corners.push_back(pixel(2, 2));
            black.push_back(windowIsBlack());
        }
    }
    EXPECT_TRUE(touchesStayedOff);
    EXPECT_TRUE(touches->isDispatchEvents());
    // Accepts frames 94 to 98. An entry that never came leaves -1 and fails here too.
    EXPECT_NEAR(incoming->enteredAtFrame / 60.0f, 1.6f, 2.5f / 60);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), incoming);

    // Guards the indexing below: a change that ended before frame 75 would have left fewer
    // samples.
    ASSERT_EQ(centres.size(), 3u);
    EXPECT_TRUE(isColour(centres[0], kRed)) << "closing shape shows the outgoing screen";
    EXPECT_TRUE(isBlack(corners[0]));
    EXPECT_FALSE(black[0]);
    EXPECT_TRUE(black[1]) << "the window is black at the midpoint";
    EXPECT_TRUE(isColour(centres[2], kBlue)) << "opening shape shows the incoming screen";
    EXPECT_TRUE(isBlack(corners[2]));
    EXPECT_FALSE(black[2]);

    // One frame past the entry, the corner the mask kept black must show the incoming scene.
    step();
    EXPECT_TRUE(isColour(pixel(2, 2), kBlue)) << "the incoming screen itself runs";
}

// A screen made with its pictures still decoding (as the game makes the next screen) is drawn
// behind the mask only once they are in: the opening shape shows the picture, not a blank.
TEST_F(TransitionMaskTest, AnIncomingScreenIsDrawnOnceItsPicturesAreIn) {
    TextureCache* cache = TextureCache::getInstance();
    // A cached texture would be ready at once, so it is dropped to force a fresh load.
    cache->removeTextureForKey("loading_back.jpg");
    incoming = ColourScene::create(kBlue, &frame);
    {
        // While this object lives, the sprite's texture is left pending. The block ends before the
        // change starts, so the decoding has to finish during the transition.
        TextureCache::PendingLoads later;
        Sprite* picture = Sprite::create("loading_back.jpg");
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(picture->getTexture()->isPending());
        // Centred on the very point that is sampled below.
        picture->setPosition(320, 568);
        incoming->addChild(picture);
    }
    Director::getInstance()->replaceScene(GameTransitionMask::create(1.6f, incoming));
    frame = 0;
    while (frame < pieces_test::framesIn(1.25f)) step();
    EXPECT_FALSE(cache->hasPendingLoads());
    const Pixel centre = pixel(320, 568);
    EXPECT_FALSE(isColour(centre, kBlue)) << "the picture covers the screen's colour";
    EXPECT_FALSE(isBlack(centre));
}

TEST_F(TransitionMaskTest, TheBlackHoldCoversThePictureSwitch) {
    startTransition();
    // Until a frame runs, the mask is still the director's next scene, which is what makes the
    // unchecked cast hold.
    auto* mask = static_cast<GameTransitionMask*>(Director::getInstance()->getNextScene());
    ASSERT_NE(mask, nullptr);
    // Keeps the mask valid for the isClosing() calls whatever the director does with it.
    Ref<GameTransitionMask> held(mask);
    bool switchSeen = false;
    while (frame < pieces_test::framesIn(1.0f)) {
        // Read before the step, so the one frame on which the state flips can be told apart.
        bool wasClosing = mask->isClosing();
        step();
        if (frame == 1) {
            EXPECT_TRUE(mask->isClosing());
        }
        if (wasClosing && !mask->isClosing()) {
            switchSeen = true;
            // Accepts frames 52 to 56, after the midpoint at frame 48 but still within the black.
            EXPECT_NEAR(frame / 60.0f, 0.9f, 2.5f / 60);
            EXPECT_TRUE(windowIsBlack());
        }
    }
    // Without this, a mask that never switched would pass, as the checks in the loop would not
    // run.
    EXPECT_TRUE(switchSeen);
}

// A screen of shipped sprites over a colour band; above the band the window stays clear, so
// whatever the transition leaves under the outgoing picture shows there.
Scene* spriteScreen(Color4B band, float pointerX) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(band, 640, 760));
    // Heights run from 200 to 965 in steps of 85, so the last three, at 795, 880 and 965, sit
    // above the 760-high band, over the clear part.
    for (int i = 0; i < 10; ++i) {
        if (Sprite* sprite = Sprite::create("playui_pointer.png")) {
            sprite->setPosition(pointerX + 40 * i, 200.0f + 85 * i);
            scene->addChild(sprite);
        }
    }
    return scene;
}

TEST_F(TransitionMaskTest, EachStageMatchesItsReferencePicture) {
    // CF_UPDATE_SCREENSHOTS=1 rewrites the references.
    ASSERT_TRUE(TextureCache::getInstance()->addImageRegionIndexList("pages/index.plist"));
    // Replaces the fixture's red scene, and two frames settle the sprite screen as the outgoing
    // one.
    Director::getInstance()->replaceScene(spriteScreen(Color4B{200, 40, 40, 255}, 80));
    runFrames(2);
    Director::getInstance()->replaceScene(
        GameTransitionMask::create(1.6f, spriteScreen(Color4B{40, 60, 200, 255}, 150)));
    frame = 0;
    // Must stay in rising order (1, 2, 21, 48, 66, 87): the loop below only steps forward, so an
    // earlier frame listed late would be compared at the wrong moment.
    const struct {
        int frame;
        const char* name;
    } stages[] = {{1, "transition_mask_entry"},
                  {2, "transition_mask_first_tick"},
                  {pieces_test::framesIn(0.35f), "transition_mask_closing"},
                  {pieces_test::framesIn(0.8f), "transition_mask_hold"},
                  {pieces_test::framesIn(1.1f), "transition_mask_opening"},
                  {pieces_test::framesIn(1.45f), "transition_mask_nearly_open"}};
    for (const auto& stage : stages) {
        while (frame < stage.frame) step();
        EXPECT_TRUE(testsupport::matchesReference(stage.name, host().readPixels(), host().width(),
                                                  host().height(), 0, 0))
            << stage.name;
    }
}

// The window changes a shape-sized area a frame and the kept screen redraws only that: every
// frame must look as the same frame drawn in full.
TEST_F(TransitionMaskTest, EveryFrameRedrawnInPartLooksAsDrawnInFull) {
    ASSERT_TRUE(TextureCache::getInstance()->addImageRegionIndexList("pages/index.plist"));
    Renderer* renderer = host().renderer();
    std::vector<std::size_t> full;
    // Full redraws come first, because their hashes are what the second pass is compared with.
    for (bool kept : {false, true}) {
        renderer->setScreenKept(kept);
        // Seeded again for each pass; otherwise the second would draw other masks and differ for
        // that reason alone.
        RandomSource::getInstance().setSeed(7);
        Director::getInstance()->replaceScene(spriteScreen(Color4B{200, 40, 40, 255}, 80));
        runFrames(2);
        Director::getInstance()->replaceScene(
            GameTransitionMask::create(1.6f, spriteScreen(Color4B{40, 60, 200, 255}, 150)));
        // 98 frames, the whole change and two beyond it, the same count in both passes so that
        // index i always has a partner.
        for (int i = 0; i < pieces_test::framesIn(1.6f) + 2; ++i) {
            runFrames(1);
            std::vector<std::uint8_t> pixels = host().readPixels();
            // A hash per frame stands in for the picture, which saves holding 98 window images.
            const std::size_t hash = std::hash<std::string_view>()(
                std::string_view(reinterpret_cast<const char*>(pixels.data()), pixels.size()));
            if (!kept) {
                full.push_back(hash);
            } else {
                EXPECT_EQ(hash, full[static_cast<std::size_t>(i)]) << "frame " << i;
            }
        }
    }
    // The renderer belongs to the host that the whole process shares, so the setting must not stay
    // off for later tests.
    renderer->setScreenKept(true);
}

TEST_F(TransitionMaskTest, BothMasksAreDrawnFromOneToFive) {
    std::set<int> closing, opening;
    bool differed = false;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        RandomSource::getInstance().setSeed(seed);
        Scene* next = Scene::create();
        Ref<GameTransitionMask> mask(GameTransitionMask::create(1.6f, next));
        Director::getInstance()->replaceScene(mask);
        // The mask numbers are read only after the frame that enters the transition.
        runFrames(1);
        ASSERT_GE(mask->getClosingMaskIndex(), 1);
        ASSERT_LE(mask->getClosingMaskIndex(), 5);
        ASSERT_GE(mask->getOpeningMaskIndex(), 1);
        ASSERT_LE(mask->getOpeningMaskIndex(), 5);
        closing.insert(mask->getClosingMaskIndex());
        opening.insert(mask->getOpeningMaskIndex());
        // One seed with two different numbers is enough to show that the opening mask does not
        // simply repeat the closing one.
        differed |= mask->getClosingMaskIndex() != mask->getOpeningMaskIndex();
        // 102 frames, longer than the 96 of the change, so each transition is over before the next
        // seed starts another.
        runSeconds(1.7f);
    }
    EXPECT_GT(closing.size(), 1u);
    EXPECT_GT(opening.size(), 1u);
    EXPECT_TRUE(differed);
}

TEST_F(TransitionMaskTest, AfterOneChangeEveryMaskImageIsCached) {
    // So a later change decodes no image on its entry frame, whichever masks it draws.
    TextureCache* cache = TextureCache::getInstance();
    const char* names[] = {"mask_1.png", "mask_2.png", "mask_3.png", "mask_4.png", "mask_5.png"};
    // Clears what earlier use may have cached, so that the count at entry starts from nothing.
    for (const char* name : names) cache->removeTextureForKey(name);
    startTransition();
    step();
    int cachedAtEntry = 0;
    for (const char* name : names) cachedAtEntry += cache->textureForKey(name) != nullptr;
    // The count is 1 when both draws give the same mask, hence an upper limit and not an exact
    // number.
    EXPECT_LE(cachedAtEntry, 2) << "the entry loads only the two masks it draws";
    runSeconds(1.8f);
    for (const char* name : names) EXPECT_NE(cache->textureForKey(name), nullptr) << name;
}

TEST_F(TransitionMaskTest, LeavesNothingBehind) {
    // A first transition and all five mask images fill the caches.
    startTransition();
    runSeconds(1.8f);
    for (const char* name :
         {"mask_1.png", "mask_2.png", "mask_3.png", "mask_4.png", "mask_5.png"}) {
        // Loads each mask now, so that a first load during the measured change cannot raise the
        // object count.
        ASSERT_NE(Sprite::create(name), nullptr);
    }
    resetDirector();
    // A frame lets the autorelease pool drain; objects still waiting in it would be counted as
    // alive.
    runFrames(1);
    EXPECT_EQ(ColourScene::alive, 0);
    // Includes what the caches hold on purpose; only growth beyond that counts as a leak.
    long baseline = Object::liveObjectCount();

    outgoing = ColourScene::create(kRed, &frame);
    // The reset left the director without a scene, so the change needs a new outgoing one.
    Director::getInstance()->runWithScene(outgoing);
    runFrames(1);
    startTransition();
    runSeconds(1.8f);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), incoming);
    resetDirector();
    runFrames(1);
    EXPECT_EQ(ColourScene::alive, 0);
    EXPECT_EQ(Object::liveObjectCount(), baseline);
}

TEST_F(TransitionMaskTest, ALaterTransitionReusesTheWindowImagesOfTheFirst) {
    startTransition();
    runSeconds(1.8f);
    ASSERT_EQ(Director::getInstance()->getRunningScene(), incoming);
    // Every mask image cached, so only a window image could add a texture.
    for (const char* name : {"mask_1.png", "mask_2.png", "mask_3.png", "mask_4.png", "mask_5.png"})
        ASSERT_NE(Sprite::create(name), nullptr);
    // Taken after a complete change, when the images of the window already exist.
    const std::size_t textures = Texture2D::liveTextures().size();
    constexpr Color4B kGreen{0, 255, 0, 255};
    ColourScene* next = ColourScene::create(kGreen, &frame);
    Director::getInstance()->replaceScene(GameTransitionMask::create(1.6f, next));
    frame = 0;
    step();
    EXPECT_EQ(Texture2D::liveTextures().size(), textures) << "no new window-sized image";
    // The reused pictures hold this change's screens, not the last one's.
    while (frame < pieces_test::framesIn(0.35f)) step();
    // Blue came in with the first change and is now going out; a picture left over from that
    // change would show red here.
    EXPECT_TRUE(isColour(pixel(320, 568), kBlue));
    while (frame < pieces_test::framesIn(1.25f)) step();
    EXPECT_TRUE(isColour(pixel(320, 568), kGreen));
}

TEST_F(TransitionMaskTest, WithoutOffScreenImagesTheChangeStillCompletesOnTime) {
    // A window larger than any texture GL can make: no picture can be taken.
    Director::getInstance()->setDesignResolutionSize(100000, 100000, ResolutionPolicy::ExactFit);
    // Starts before the transition is made, so that a message logged at any point of the change is
    // caught.
    pieces_test::LogCapture log;
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    startTransition();
    bool touchesStayedOff = true;
    while (frame < pieces_test::framesIn(1.6f) + 3 && incoming->enteredAtFrame < 0) {
        step();
        if (incoming->enteredAtFrame < 0 && touches->isDispatchEvents()) touchesStayedOff = false;
    }
    EXPECT_TRUE(log.contains("render texture"));
    EXPECT_TRUE(touchesStayedOff);
    EXPECT_NEAR(incoming->enteredAtFrame / 60.0f, 1.6f, 2.5f / 60);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), incoming);
}

// The game's road checks for a screen that could not be made; a null reaching the mask is the
// caller's misuse, which the engine reports as a failed assertion.
TEST_F(TransitionMaskTest, FailsWithoutAnIncomingScene) {
    pieces_test::LogCapture capture;
    EXPECT_EQ(GameTransitionMask::create(1.6f, nullptr), nullptr);
    // Comparing the whole list also proves that the assertion is reported exactly once.
    EXPECT_EQ(capture.assertions(),
              std::vector<std::string>{"TransitionScene: incoming scene is null"});
}

}  // namespace

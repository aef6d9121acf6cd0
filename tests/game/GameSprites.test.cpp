/*
 * Checks that a picture which cannot be found still gives a usable sprite or button and leaves its
 * name in the log.
 */
#include "GameSprites.h"

#include "PiecesTestSupport.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace {

using GameSpritesTest = pieces_test::SceneTest;

TEST_F(GameSpritesTest, AMissingImageIsLoggedAndAnEmptySpriteStandsIn) {
    pieces_test::LogCapture log;
    Sprite* sprite = gameSprite("no_such_picture.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getImageName(), "no_such_picture.png");
    EXPECT_TRUE(log.contains("no_such_picture.png"));

    int taps = 0;
    // One of the two pictures is missing; the button must still be made and run its callback.
    MenuItemSprite* button = gameButton("no_such_picture.png", "pieces_icon.png", nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    button->setCallback([&taps](MenuItem*) { ++taps; });
    button->activate();
    EXPECT_EQ(taps, 1);
    // The counterpart: a picture that exists does get a texture.
    EXPECT_NE(gameSprite("pieces_icon.png")->getTexture(), nullptr);
}

}  // namespace

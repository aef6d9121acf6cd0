/*
 * Opens the login gift popup with a chosen stored count and checks what its two buttons do. The
 * count picks one of seven steps. OK grants that step's gift and stores the following step, while
 * closing leaves both the items and the count as they were. Results are read back from the record
 * and the key-value store.
 */
#include "GameLoginLayer.h"

#include "FrontTestSupport.h"

using namespace engine;

namespace {

class GameLoginTest : public front_test::FrontTest {
protected:
    // Starts from a fresh director, so one test can open the popup for several counts in turn. The
    // count is stored before the layer is made, so that the layer finds it.
    GameLoginLayer* open(int storedCount) {
        resetDirector();
        store().setIntegerForKey("login_get_count", storedCount);
        Scene* scene = Scene::create();
        login = GameLoginLayer::layer();
        if (!login) return nullptr;
        scene->addChild(login, 100);
        runScene(scene);
        runSeconds(0.5f);
        return login;
    }
    GameLoginLayer* login = nullptr;
};

TEST_F(GameLoginTest, OkGrantsTheStepsGiftAndMovesTheCycleOn) {
    struct Case {
        int count;
        std::uint32_t addTime, windmill;
        int next;
    };
    // Steps 0 to 5 give one kind of item each, alternating between "2001" and "1005". Step 6 gives
    // eight of both and returns the cycle to 0.
    const Case cases[] = {{0, 3, 0, 1},  {1, 0, 3, 2},  {2, 5, 0, 3}, {3, 0, 5, 4},
                          {4, 10, 0, 5}, {5, 0, 10, 6}, {6, 8, 8, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Both counts are cleared for each case, so the final count is exactly the gift.
        record()->setItemCount("2001", 0);
        record()->setItemCount("1005", 0);
        ASSERT_NE(open(c.count), nullptr);
        EXPECT_EQ(login->getStep(), c.count);
        EXPECT_EQ(login->getMarkCount(), c.count);
        EXPECT_EQ(login->getContentLayer()->getScale(), 1.0f);
        pieces_test::tapAt(Vec2(320, 300));
        EXPECT_EQ(login->getParent(), nullptr);
        EXPECT_EQ(record()->itemCount("2001"), c.addTime);
        EXPECT_EQ(record()->itemCount("1005"), c.windmill);
        EXPECT_EQ(store().getIntegerForKey("login_get_count"), c.next);
    }
}

TEST_F(GameLoginTest, CloseGrantsNothingAndKeepsTheStep) {
    // At step 4 OK would have granted ten of "2001", so a zero count shows that closing did not
    // grant it.
    ASSERT_NE(open(4), nullptr);
    pieces_test::tapAt(Vec2(590, 740));
    EXPECT_EQ(login->getParent(), nullptr);
    EXPECT_EQ(store().getIntegerForKey("login_get_count"), 4);
    EXPECT_EQ(record()->itemCount("2001"), 0u);
    EXPECT_EQ(record()->itemCount("1005"), 0u);
    // Calls the handler directly, as a late tap on OK might, after the popup has left its parent.
    login->menuItemOk(nullptr);
    EXPECT_EQ(record()->itemCount("2001"), 0u) << "a closed popup grants nothing more";
}

TEST_F(GameLoginTest, ACountOutsideTheCycleStartsItAgainWithOneError) {
    // 7 is the first value beyond the last step, 42 lies far outside and -1 lies below the range.
    // The log capture is made anew for each value, so exactly one error line is expected per
    // opening.
    for (int bad : {7, 42, -1}) {
        SCOPED_TRACE(bad);
        pieces_test::LogCapture log;
        ASSERT_NE(open(bad), nullptr);
        EXPECT_EQ(login->getStep(), 0);
        EXPECT_EQ(login->getMarkCount(), 0);
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains("login_get_count"));
    }
}

}  // namespace

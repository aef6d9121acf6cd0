/*
 * Checks the popup for one card, which pairs a detail panel with an exchange panel that starts
 * hidden. Pressing exchange on the detail panel slides the second one out with its count at the
 * copies held; minus and plus move the count between 1 and that number, and submitting turns the
 * copies into diamonds, updates both panels, tells the delegate and slides the panel back. The
 * tests let time pass between steps because the panels move by animation.
 */
#include "AlbumTestSupport.h"
#include "engine/text/LabelTTF.h"

using namespace engine;
using album_test::AlbumTest;

namespace {

// Records what a card view reports to its page.
class CardViewWatch : public GameAlbumCardViewDelegate {
public:
    void onCloseAlbumCardView(GameAlbumCardView*) override { ++closes; }
    void onCardExchangeSubmit(GameAlbumCardView*) override { ++submits; }
    int closes = 0;
    int submits = 0;
};

class CardViewTest : public AlbumTest {
protected:
    GameAlbumCardView* open(const char* card) {
        runEmptyScene();
        GameAlbumCardView* view = GameAlbumCardView::albumCardView(String::create(card));
        view->setDelegate(&watch);
        view->show();
        runSeconds(0.5f);
        return view;
    }
    // Labels come back in child order, which the tests rely on to tell the name from the texts
    // that follow it.
    static std::vector<LabelTTF*> texts(Node* panel) {
        std::vector<LabelTTF*> labels;
        for (Node* child : panel->getChildren())
            if (auto* label = dynamic_cast<LabelTTF*>(child)) labels.push_back(label);
        return labels;
    }
    static std::vector<std::string> pictures(Node* panel) {
        std::vector<std::string> names;
        for (Node* child : panel->getChildren()) {
            auto* sprite = dynamic_cast<Sprite*>(child);
            // A LabelTTF is a Sprite as well, so without the second test each label would turn up
            // here as a picture.
            if (sprite && !dynamic_cast<LabelTTF*>(child)) names.push_back(sprite->getImageName());
        }
        return names;
    }
    // − and + enabled, then the count and value labels.
    static std::string exchangeStatus(GameAlbumCardExchange* panel) {
        // A disabled button prints as a dot: "-. 5 15" means that minus works, plus does not, the
        // count is 5 and the copies are worth 15.
        return std::string(panel->getCutButton()->isEnabled() ? "-" : ".") +
               (panel->getAddButton()->isEnabled() ? "+" : ".") + " " +
               panel->getCountLabel()->getString() + " " + panel->getValueLabel()->getString();
    }

    CardViewWatch watch;
};

// Three kinds of card give three layouts: a collected card shows its picture and three labels, an
// uncollected one a general picture and no introduction, and an ID without a table row leaves the
// panel without pictures or texts.
TEST_F(CardViewTest, TheDetailPanelShowsACollectedCardAnUnknownOneAndAMissingRow) {
    hold("3001", true, 5);
    {
        GameAlbumCardView* view = open("3001");
        GameAlbumCardInfo* info = view->getCardInfo();
        EXPECT_EQ(info->getPosition(), Vec2(320, 728));
        EXPECT_EQ(info->getScale(), 1.0f) << "popped in";
        EXPECT_EQ(pictures(info), std::vector<std::string>{"card_3001.png"});
        std::vector<LabelTTF*> labels = texts(info);
        ASSERT_EQ(labels.size(), 3u);
        EXPECT_EQ(labels[0]->getString(), "晨露萝卜");
        EXPECT_EQ(labels[0]->getPosition(), Vec2(440, 375));
        EXPECT_EQ(labels[1]->getString(), "晨露萝卜的介绍");
        EXPECT_EQ(labels[1]->getAnchorPoint(), Vec2(0.5f, 1));
        EXPECT_EQ(labels[2]->getString(), "拔出晨露萝卜萝卜");
        EXPECT_EQ(labels[2]->getFontSize(), 22);
        EXPECT_TRUE(info->getExchangeButton()->isEnabled());
        EXPECT_EQ(info->getCountLabel()->getString(), "5");
        EXPECT_EQ(info->getCountLabel()->getColor(), (Color3B{255, 96, 2}));
        EXPECT_FALSE(view->getCardExchange()->isVisible());
        resetDirector();
    }
    {
        hold("3002", false, 0);
        GameAlbumCardInfo* info = open("3002")->getCardInfo();
        EXPECT_EQ(pictures(info), std::vector<std::string>{"album_card_detail_unlock.png"});
        std::vector<LabelTTF*> labels = texts(info);
        ASSERT_EQ(labels.size(), 2u) << "no introduction";
        EXPECT_EQ(labels[0]->getString(), "不知名\nUNKNOWN");
        EXPECT_EQ(labels[1]->getString(), "拔出小蜗牛萝卜");
        EXPECT_EQ(labels[1]->getFontSize(), 23);
        EXPECT_FALSE(info->getExchangeButton()->isEnabled());
        EXPECT_EQ(info->getCountLabel()->getString(), "0");
        resetDirector();
    }
    {
        GameAlbumCardInfo* info = open("9999")->getCardInfo();
        EXPECT_TRUE(pictures(info).empty());
        EXPECT_TRUE(texts(info).empty());
        EXPECT_EQ(info->getCountLabel(), nullptr);
        EXPECT_TRUE(info->getExchangeButton()->isEnabled()) << "left as it was made";
        soundCalls();
        // Without a row the button still clicks, but there is nothing to exchange, so the second
        // panel stays hidden.
        info->exchange(nullptr);
        runSeconds(0.5f);
        EXPECT_TRUE(played(soundCalls(), "button_effect.mp3"));
        EXPECT_FALSE(find<GameAlbumCardView>(scene())->getCardExchange()->isVisible());
    }
}

TEST_F(CardViewTest, FiveCopiesWorthThreeAreCountedDownAndUpThenExchangedForFifteenDiamonds) {
    hold("3001", true, 5);
    record()->setDiamondCount(100);
    album_test::DiamondWatch diamonds;
    GameAlbumCardView* view = open("3001");
    GameAlbumCardExchange* panel = view->getCardExchange();

    tap(448 + 20, 728 - 230 + 90);  // the detail panel's exchange button
    runSeconds(0.4f);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->getPosition(), Vec2(320, 360));
    EXPECT_EQ(exchangeStatus(panel), "-. 5 15");

    // The panel is centred on (320, 360), so its corner is (140, 220) and the minus button is
    // tapped at (230, 425).
    Vec2 origin = panel->getPosition() - Vec2(180, 140);  // the panel's lower left corner
    // Each tap takes one copy worth 3 off the offer. Plus comes on at 4, minus goes off at 1, and
    // the fifth tap lands on a disabled button and changes nothing.
    for (const char* expected : {"-+ 4 12", "-+ 3 9", "-+ 2 6", ".+ 1 3", ".+ 1 3"}) {
        tap(origin.x + 90, origin.y + 205);
        EXPECT_EQ(exchangeStatus(panel), expected);
    }
    // A direct call skips the disabled button, so the limit must hold in the method itself as
    // well.
    panel->exchangeCountCut(nullptr);
    EXPECT_EQ(exchangeStatus(panel), ".+ 1 3") << "never below 1";
    for (int i = 0; i < 5; ++i) tap(origin.x + 270, origin.y + 205);
    EXPECT_EQ(exchangeStatus(panel), "-. 5 15");
    panel->exchangeCountAdd(nullptr);
    EXPECT_EQ(exchangeStatus(panel), "-. 5 15") << "never above the copies held";
    soundCalls();

    tap(origin.x + 260, origin.y + 85);  // submit
    std::vector<std::string> calls = soundCalls();
    EXPECT_TRUE(played(calls, "button_effect.mp3"));
    EXPECT_EQ(held("3001"), 0u);
    // All five copies go at 3 diamonds each, so 100 becomes 115, announced by a single post.
    EXPECT_EQ(record()->getDiamondCount(), 115u);
    EXPECT_EQ(diamonds.posts, 1);
    EXPECT_EQ(watch.submits, 1);
    EXPECT_EQ(exchangeStatus(panel), ".. 0 0");
    EXPECT_EQ(view->getCardInfo()->getCountLabel()->getString(), "0");
    EXPECT_FALSE(view->getCardInfo()->getExchangeButton()->isEnabled());
    runSeconds(0.3f);
    EXPECT_FALSE(panel->isVisible()) << "slid back";
    EXPECT_EQ(panel->getPosition(), Vec2(320, 728));

    panel->exchangeSubmit(nullptr);
    EXPECT_EQ(record()->getDiamondCount(), 115u) << "nothing left to exchange";
    EXPECT_EQ(diamonds.posts, 1);
    EXPECT_EQ(watch.submits, 1) << "a refused submit tells nobody";
}

TEST_F(CardViewTest, OneCopyOpensWithBothCountButtonsDisabled) {
    hold("3003", true, 1);
    GameAlbumCardView* view = open("3003");
    // With one copy the count is at its lower and upper limit at once.
    view->onExchange(view->getCardInfo());
    EXPECT_EQ(exchangeStatus(view->getCardExchange()), ".. 1 30");
}

TEST_F(CardViewTest, ASecondPressOfTheExchangeButtonSlidesThePanelBackWithoutExchanging) {
    hold("3001", true, 4);
    GameAlbumCardView* view = open("3001");
    GameAlbumCardExchange* panel = view->getCardExchange();
    view->getCardInfo()->exchange(nullptr);
    runSeconds(0.4f);
    panel->exchangeCountCut(nullptr);
    ASSERT_EQ(panel->getExchangeCount(), 3u);
    // The lowered count of 3 is dropped with the panel: the copies stay at 4, and the next opening
    // starts from the record again.
    view->getCardInfo()->exchange(nullptr);
    runSeconds(0.4f);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(held("3001"), 4u);
    view->getCardInfo()->exchange(nullptr);
    EXPECT_EQ(panel->getExchangeCount(), 4u) << "reopening resets the count to the copies held";
}

TEST_F(CardViewTest, DiamondsStopAt999999AndAHugeValueDoesNotWrap) {
    struct Case {
        const char* card;
        unsigned copies;
        unsigned diamondsBefore;
        const char* valueLabel;
    };
    // Three copies at 20 give 60, and 999990 + 60 would pass the cap, so the total stops at
    // 999999. The second card's value is too large for two copies to fit an unsigned int, so the
    // label shows the largest one, 4294967295, where a wrapped product would show less.
    for (Case c : {Case{"3002", 3, 999990, "60"}, Case{"3006", 2, 0, "4294967295"}}) {
        SCOPED_TRACE(c.card);
        hold(c.card, true, c.copies);
        record()->setDiamondCount(c.diamondsBefore);
        GameAlbumCardView* view = open(c.card);
        view->onExchange(view->getCardInfo());
        EXPECT_EQ(view->getCardExchange()->getValueLabel()->getString(), c.valueLabel);
        view->getCardExchange()->exchangeSubmit(nullptr);
        EXPECT_EQ(held(c.card), 0u);
        EXPECT_EQ(record()->getDiamondCount(), 999999u);
        resetDirector();
    }
}

TEST_F(CardViewTest, TheDimmedScreenClosesTheViewAndThePanelsDoNot) {
    hold("3001", true, 2);
    long baseline = 0;
    {
        GameAlbumCardView* view = open("3001");
        view->onExchange(view->getCardInfo());
        runSeconds(0.4f);
        // The count is taken with the view open, so a lower one after closing shows that the
        // view's objects were released and not just taken off the scene.
        baseline = Object::liveObjectCount();
        tap(320, 728);  // the detail panel's picture area
        tap(170, 460);  // the exchange panel, clear of its buttons
        runSeconds(0.5f);
        EXPECT_EQ(watch.closes, 0);
        EXPECT_EQ(held("3001"), 2u);
        soundCalls();
        tap(320, 60);
        EXPECT_TRUE(played(soundCalls(), "close_pause_button_effect.mp3"));
        tap(320, 60);  // a second tap while it scales away
        runSeconds(0.4f);
    }
    // The second tap fell while the view was already closing and must not report another close.
    EXPECT_EQ(watch.closes, 1);
    EXPECT_EQ(find<GameAlbumCardView>(scene()), nullptr);
    EXPECT_LT(Object::liveObjectCount(), baseline);
}

}  // namespace

/*
 * Checks how timed statuses are added, replaced, paused, deleted and released by their manager,
 * and how a view counts one status down on screen. The manager tests run on simulated time and
 * compare the calls a recording delegate received with an expected list. A status is created from
 * a type ID, a row of the fixture table, but is found and deleted by an instance ID, which the
 * manager hands out as "1", "2" and so on in order of adding. The two look alike in the tests and
 * must not be mixed up.
 */
#include <string>
#include <vector>

#include "GamePlayStatusManger.h"
#include "GamePlayStatusView.h"
#include "PiecesTestSupport.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelBMFont.h"

using namespace engine;
using pieces_test::PiecesTest;
using pieces_test::SceneTest;

namespace {

// Fixture status rows: "1" and "2" stack (effect 1, 5 s and 10 s); "3" and "4" replace
// (effect 2, 4 s and 6 s); "5" lasts 7.9 s (effect 4); "6" stacks (effect 3, 10 s).

struct Call {
    std::string kind;
    int effectType;
    std::string statusID;
    // True when the manager still found this very status under its ID during the callback. The
    // expected lists hold true for deletions as well, so a status must be reported before it is
    // taken out.
    bool stillInManager;
    bool operator==(const Call& o) const {
        return kind == o.kind && effectType == o.effectType && statusID == o.statusID &&
               stillInManager == o.stillInManager;
    }
};

std::ostream& operator<<(std::ostream& out, const Call& call) {
    return out << call.kind << "(" << call.effectType << ", " << call.statusID << ", "
               << (call.stillInManager ? "in" : "out") << ")";
}

class Recorder : public GamePlayStatusMangerDelegate {
public:
    void onGamePlayStatusBeAdded(GamePlayStatusManger* manager, StatusEffectType type,
                                 GamePlayStatusData* status) override {
        record("added", manager, type, status);
    }
    void onGamePlayStatusBeUpdated(GamePlayStatusManger* manager, StatusEffectType type,
                                   GamePlayStatusData* status) override {
        record("updated", manager, type, status);
    }
    void onGamePlayStatusBeDeleted(GamePlayStatusManger* manager, StatusEffectType type,
                                   GamePlayStatusData* status) override {
        record("deleted", manager, type, status);
    }
    std::vector<Call> calls;

private:
    void record(const char* kind, GamePlayStatusManger* manager, StatusEffectType type,
                GamePlayStatusData* status) {
        calls.push_back({kind, static_cast<int>(type), status->getStatusID()->getString(),
                         manager->statusWithID(status->getStatusID()) == status});
    }
};

String* text(const char* value) { return String::create(value); }

class StatusManagerTest : public PiecesTest {
protected:
    void SetUp() override {
        PiecesTest::SetUp();
        manager = GamePlayStatusManger::create();
        manager->setDelegate(&recorder);
    }
    // The manager goes first, while the recorder it reports to still exists and before the base
    // fixture is torn down.
    void TearDown() override {
        manager = nullptr;
        PiecesTest::TearDown();
    }
    Recorder recorder;
    Ref<GamePlayStatusManger> manager;
};

TEST_F(StatusManagerTest, StackableStatusesRunSideBySideWithTheirOwnTimers) {
    GamePlayStatusData* first = manager->addStatusWithTypeID(text("1"));
    GamePlayStatusData* second = manager->addStatusWithTypeID(text("2"));
    EXPECT_EQ(first->getStatusID()->getString(), "1");
    EXPECT_EQ(second->getStatusID()->getString(), "2");
    EXPECT_EQ(recorder.calls,
              (std::vector<Call>{{"added", 1, "1", true}, {"added", 1, "2", true}}));
    EXPECT_EQ(manager->statusCount(), 2u);
    EXPECT_EQ(manager->statusCountWithEffectType(StatusEffectTypeMultipleScore), 2u);
    EXPECT_EQ(manager->statusEffectTypeCount(), 1u);

    // 4.95 s is just short of the first status's 5 s, and 0.1 s more passes it. The second then
    // ends between 9.95 s and 10.05 s from the start, so its 10 s ran alongside the first's and
    // were not added to them.
    runSeconds(4.95f);
    EXPECT_EQ(recorder.calls.size(), 2u);
    runSeconds(0.1f);
    ASSERT_EQ(recorder.calls.size(), 3u);
    EXPECT_EQ(recorder.calls[2], (Call{"deleted", 1, "1", true}));
    EXPECT_FALSE(manager->isHaveStatusWithID(text("1")));
    EXPECT_TRUE(manager->isHaveStatusWithID(text("2")));

    runSeconds(4.9f);
    EXPECT_EQ(recorder.calls.size(), 3u);
    runSeconds(0.1f);
    ASSERT_EQ(recorder.calls.size(), 4u);
    EXPECT_EQ(recorder.calls[3], (Call{"deleted", 1, "2", true}));
    EXPECT_EQ(manager->statusCount(), 0u);
}

// A second status of the same effect arrives as "updated" under a new ID, and no "deleted" is sent
// for the one it replaces. Type "3" became instance "1" and type "4" instance "2".
TEST_F(StatusManagerTest, AnUnstackableStatusReplacesTheRunningOneSilently) {
    manager->addStatusWithTypeID(text("3"));
    GamePlayStatusData* second = manager->addStatusWithTypeID(text("4"));
    EXPECT_EQ(recorder.calls,
              (std::vector<Call>{{"added", 2, "1", true}, {"updated", 2, "2", true}}));
    EXPECT_EQ(manager->statusCount(), 1u);
    EXPECT_EQ(manager->statusWithID(text("2")), second);
    EXPECT_EQ(manager->statusWithID(text("1")), nullptr);

    // The replaced status's 4 s pass without a word; the new one ends at 6 s.
    runSeconds(5.9f);
    EXPECT_EQ(recorder.calls.size(), 2u);
    runSeconds(0.15f);
    ASSERT_EQ(recorder.calls.size(), 3u);
    EXPECT_EQ(recorder.calls[2], (Call{"deleted", 2, "2", true}));
}

TEST_F(StatusManagerTest, ClearingAllTellsEveryStatusAndKeepsTheEmptyGroups) {
    manager->addStatusWithTypeID(text("1"));
    manager->addStatusWithTypeID(text("3"));
    manager->addStatusWithTypeID(text("5"));
    manager->addStatusWithTypeID(text("2"));
    // Four statuses in three effects: types "1" and "2" share effect 1. Instance IDs follow the
    // order of adding, so types "1", "3", "5", "2" hold IDs "1", "2", "3", "4".
    EXPECT_EQ(manager->statusEffectTypeCount(), 3u);
    recorder.calls.clear();

    manager->clearAllStatus();
    // Deletions are reported group by group, not in order of adding: ID "4" follows ID "1" since
    // both have effect 1.
    EXPECT_EQ(recorder.calls, (std::vector<Call>{{"deleted", 1, "1", true},
                                                 {"deleted", 1, "4", true},
                                                 {"deleted", 2, "2", true},
                                                 {"deleted", 4, "3", true}}));
    EXPECT_EQ(manager->statusCount(), 0u);
    // An emptied group stays as an empty dictionary but no longer counts as an effect type, while
    // a type that had no status in this test gives null.
    EXPECT_EQ(manager->statusEffectTypeCount(), 0u);
    for (StatusEffectType type :
         {StatusEffectTypeMultipleScore, StatusEffectTypeSlowGrowth, StatusEffectTypeLongMature}) {
        Dictionary* group = manager->statusesWithEffectType(type);
        ASSERT_NE(group, nullptr);
        EXPECT_TRUE(group->empty());
        EXPECT_FALSE(manager->isHaveStatusWithEffectType(type));
    }
    EXPECT_EQ(manager->statusesWithEffectType(StatusEffectTypeAutoCard), nullptr);

    runSeconds(12);
    EXPECT_EQ(recorder.calls.size(), 4u) << "cleared statuses must not time out later";
}

TEST_F(StatusManagerTest, DeletingByIDTellsOnceAndIgnoresUnknownIDs) {
    manager->addStatusWithTypeID(text("1"));
    manager->addStatusWithTypeID(text("6"));
    recorder.calls.clear();

    // ID "2" belongs to the status made from type "6", which is why the report carries effect 3.
    // The repeated, the unknown and the null ID must pass without a call to the delegate.
    manager->deleteStatusWithID(text("2"));
    manager->deleteStatusWithID(text("2"));
    manager->deleteStatusWithID(text("99"));
    manager->deleteStatusWithID(nullptr);
    EXPECT_EQ(recorder.calls, (std::vector<Call>{{"deleted", 3, "2", true}}));
    EXPECT_EQ(manager->statusCount(), 1u);
    EXPECT_TRUE(manager->isHaveStatusWithID(text("1")));

    manager->clearStatusWithEffectType(StatusEffectTypeMultipleScore);
    EXPECT_EQ(recorder.calls.back(), (Call{"deleted", 1, "1", true}));
    EXPECT_EQ(manager->statusCount(), 0u);
}

TEST_F(StatusManagerTest, APausedStatusEndsAfterItsRemainingRunningTime) {
    GamePlayStatusData* status = manager->addStatusWithTypeID(text("1"));
    runSeconds(2);
    manager->pauseStatusScheduler();
    runSeconds(30);
    EXPECT_TRUE(recorder.calls.size() == 1u);
    // 5 s less the 2 s already run; the 30 s spent paused do not count. The tolerance of 0.02 s
    // leaves room for one frame of 1/60 s.
    EXPECT_NEAR(status->getStatusRemainTime(), 3.0f, 0.02f);

    manager->resumeStatusScheduler();
    runSeconds(2.95f);
    EXPECT_EQ(recorder.calls.size(), 1u);
    runSeconds(0.1f);
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[1].kind, "deleted");
}

TEST_F(StatusManagerTest, ATypeWithoutARowRunsOutOnItsFirstTick) {
    // The manager still makes a status for an unknown type, with zero for its effect, time and
    // power, so the delegate hears an "added" and then a "deleted" rather than nothing.
    GamePlayStatusData* status = manager->addStatusWithTypeID(text("no-such-status"));
    EXPECT_EQ(status->getStatusEffectType(), 0);
    EXPECT_EQ(status->getLastTime(), 0.0f);
    EXPECT_EQ(status->getPowerValue()->getString(), "0");
    EXPECT_TRUE(status->getAmount());
    runFrames(2);  // the scheduler's first tick of a new selector
    EXPECT_EQ(recorder.calls,
              (std::vector<Call>{{"added", 0, "1", true}, {"deleted", 0, "1", true}}));
    EXPECT_EQ(manager->statusCount(), 0u);
}

TEST_F(StatusManagerTest, ReleasingTheManagerReleasesEveryStatus) {
    StatusTypeManager::sharedStatusTypeManager();  // the table itself stays
    runFrames(1);
    // Taken after the shared table is loaded and a frame has run, so neither the table nor earlier
    // temporaries distort the comparison.
    long baseline = Object::liveObjectCount();
    {
        AutoreleasePool::push();
        Ref<GamePlayStatusManger> other(GamePlayStatusManger::create());
        other->addStatusWithTypeID(text("1"));
        other->addStatusWithTypeID(text("3"));
        AutoreleasePool::pop();
    }
    runFrames(1);
    EXPECT_EQ(Object::liveObjectCount(), baseline);
}

TEST_F(StatusManagerTest, AStatusHeldBeyondItsManagerNeverReportsToIt) {
    // The reference keeps the status alive past its manager. 6 s is more than its 5 s, so a timer
    // still reporting would have made a second call.
    Ref<GamePlayStatusData> kept(manager->addStatusWithTypeID(text("1")));
    manager = nullptr;
    runSeconds(6);
    EXPECT_EQ(recorder.calls.size(), 1u);
}

class StatusViewTest : public SceneTest {};

TEST_F(StatusViewTest, CountsDownWholeSecondsAndRestsOnOne) {
    Scene* scene = Scene::create();
    GamePlayStatusView* view = GamePlayStatusView::statusView();
    ASSERT_NE(view, nullptr);
    scene->addChild(view);
    Director::getInstance()->runWithScene(scene);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->getContentSize(), Size(76, 76));

    view->addStatusWithTypeID(text("2"));  // 10 s
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->getCountLabel()->getString(), "10");
    // Sampled half-way through each second, away from the 0.2 s bounce in which the digit
    // changes.
    std::vector<std::string> shown;
    runSeconds(0.5f);
    // Readings fall at 0.5 s, 1.5 s and so on to 11.5 s. The tenth, at 9.5 s, is "1", and the two
    // taken after the 10 s have passed still read "1", so the counter does not go on to zero.
    for (int second = 0; second < 12; ++second) {
        shown.push_back(view->getCountLabel()->getString());
        runSeconds(1);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1",
                                               "1", "1"}));
}

TEST_F(StatusViewTest, CounterStartsAtTheWholeSecondsOfTheLastTime) {
    GamePlayStatusView* view = GamePlayStatusView::statusView();
    view->addStatusWithTypeID(text("5"));  // 7.9 s
    // 7.9 s is cut to 7, not rounded to 8.
    EXPECT_EQ(view->getRemainSeconds(), 7u);
    EXPECT_EQ(view->getCountLabel()->getString(), "7");
}

TEST_F(StatusViewTest, UnknownOrMissingTypesShowNothingAndRemovingHides) {
    GamePlayStatusView* view = GamePlayStatusView::statusView();
    view->addStatusWithTypeID(nullptr);
    view->addStatusWithTypeID(text("no-such-status"));
    EXPECT_FALSE(view->isVisible());

    view->addStatusWithTypeID(text("1"));
    EXPECT_TRUE(view->isVisible());
    // Shows that something was running, so the zero counts after the removal mean it was stopped.
    EXPECT_GT(view->getIcon()->numberOfRunningActions(), 0u);
    view->removeStatus();
    EXPECT_FALSE(view->isVisible());
    // The casts give the list the single element type Node*, which the loop needs to deduce it.
    for (Node* node :
         {static_cast<Node*>(view), static_cast<Node*>(view->getIcon()),
          static_cast<Node*>(view->getTimeRing()), static_cast<Node*>(view->getFlash()),
          static_cast<Node*>(view->getCountLabel())}) {
        EXPECT_EQ(node->numberOfRunningActions(), 0u) << node->className();
    }
}

}  // namespace

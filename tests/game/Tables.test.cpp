/*
 * Checks how table text turns into typed values and what the table managers return for known,
 * unknown, repeated and out-of-range keys. The managers load their tables on first use and keep
 * them, so each manager test calls useFixture before touching a manager; that call points the file
 * lookup at a fixture directory and drops the singletons. The expected numbers therefore belong to
 * the rows of the named fixture and must change with them. The suite aliases all stand for
 * TableTest and only give the tests separate suite names. The conversion and clock tests run
 * without that fixture and clean up after themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GamePlayTime.h"
#include "TableFixture.h"
#include "TableReader.h"
#include "engine/system/DeviceClock.h"

namespace {

// Copies the strings out so that one comparison with a literal list checks content, length and
// order together. The array must not be null, and the unchecked cast means it may hold only
// engine::String elements.
std::vector<std::string> texts(engine::Array* array) {
    std::vector<std::string> out;
    for (const auto& element : *array) {
        out.push_back(static_cast<engine::String*>(element.get())->getString());
    }
    return out;
}

// A null array comes back as an empty vector, so a comparison made through this helper can't tell
// a missing row from an empty one. Where that difference matters, the tests compare the pointer
// itself with nullptr.
std::vector<int> integers(engine::Array* array) {
    std::vector<int> out;
    if (!array) return out;
    for (const auto& element : *array) {
        out.push_back(static_cast<engine::Integer*>(element.get())->getValue());
    }
    return out;
}

}  // namespace

// A plain TEST has no test world around it, so this one opens its own autorelease pool for the
// strings it creates. The checks are EXPECT and not ASSERT because a failed ASSERT returns at once
// and would skip the pop at the end.
TEST(TableConversion, LeavesConvertByTheirOwnRules) {
    engine::AutoreleasePool::push();
    struct Case {
        const char* text;
        int integer;
        unsigned unsignedValue;
        float floatValue;
        bool boolValue;
    };
    // The bool column doesn't follow the number columns: "true" and "abc" are 0 as numbers yet
    // true, and just the empty text, "0" and "false" are false. Numbers stop at the first
    // character that doesn't fit, so "12abc" gives 12 and "2.75" gives the integer 2. Out-of-range
    // values differ by type: "-1" wraps to 4294967295 as unsigned, while "4294967295" is held at
    // 2147483647 as a signed integer.
    const Case cases[] = {
        {"", 0, 0, 0, false},        {"0", 0, 0, 0, false},
        {"false", 0, 0, 0, false},   {"1", 1, 1, 1, true},
        {"true", 0, 0, 0, true},     {"12abc", 12, 12, 12, true},
        {"abc", 0, 0, 0, true},      {"-1", -1, 4294967295u, -1, true},
        {"2.75", 2, 2, 2.75f, true}, {"4294967295", 2147483647, 4294967295u, 4294967295.0f, true},
    };
    for (const Case& c : cases) {
        engine::String* text = engine::String::create(c.text);
        EXPECT_EQ(tableInteger(text), c.integer) << c.text;
        EXPECT_EQ(tableUnsigned(text), c.unsignedValue) << c.text;
        EXPECT_FLOAT_EQ(tableFloat(text), c.floatValue) << c.text;
        EXPECT_EQ(tableBool(text), c.boolValue) << c.text;
    }
    // An absent key reads as empty text.
    EXPECT_EQ(tableUnsigned(static_cast<engine::String*>(nullptr)), 0u);
    EXPECT_FALSE(tableBool(static_cast<engine::String*>(nullptr)));
    engine::AutoreleasePool::pop();
}

// The hours sit on both sides of each change (6 and 7, 13 and 14, 18 and 19) and at both ends of
// the day. Morning is thus 7 to 13, evening 14 to 18, and night runs from 19 across midnight to 6.
TEST(GamePlayTime, HoursSelectTheTimeOfDay) {
    const std::pair<int, GamePlayTimeType> cases[] = {
        {0, GamePlayTimeTypeNight},    {6, GamePlayTimeTypeNight},    {7, GamePlayTimeTypeMorning},
        {13, GamePlayTimeTypeMorning}, {14, GamePlayTimeTypeEvening}, {18, GamePlayTimeTypeEvening},
        {19, GamePlayTimeTypeNight},   {23, GamePlayTimeTypeNight},
    };
    for (const auto& [hour, type] : cases) EXPECT_EQ(gamePlayTimeTypeForHour(hour), type) << hour;
}

// Hour 14 is the first evening hour. The time of day and the date come out of a single call, so a
// caller needs no second clock reading that could already fall on the next day.
TEST(GamePlayTime, ReadsTheDeviceClockOnce) {
    engine::LocalDateTime local;
    local.year = 2014;
    local.month = 3;
    local.day = 7;
    local.hour = 14;
    engine::DeviceClock::getInstance().setFixedLocalTime(local);
    GamePlayDate today;
    EXPECT_EQ(currentGamePlayTimeType(&today), GamePlayTimeTypeEvening);
    EXPECT_EQ(today.year, 2014);
    EXPECT_EQ(today.month, 3);
    EXPECT_EQ(today.day, 7);
    // The clock is shared by the whole process; without this the fixed time would carry over into
    // later tests.
    engine::DeviceClock::getInstance().useRealClock();
}

using CarrotTables = TableTest;

TEST_F(CarrotTables, CarrotRowsConvertAndARepeatedIDReplacesAndMovesToTheEnd) {
    useFixture("basic");
    CarrotTypeManager* carrots = CarrotTypeManager::sharedCarrotTypeManager();
    EXPECT_EQ(carrots, CarrotTypeManager::sharedCarrotTypeManager());
    // The repeated ID counts once, so the IDs 1, 2 and 3 make 3. ASSERT ends the test here if the
    // table didn't load as expected, before the lines below use the pointers from the lookups.
    ASSERT_EQ(carrots->carrotTypeDataCount(), 3u);

    CarrotTypeData* plain = carrots->carrotTypeDataByID("1");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getScore(), 99u);  // the later row won
    EXPECT_STREQ(plain->getMetaName()->getCString(), "carrot_1b.png");
    EXPECT_STREQ(plain->getCardTypeID()->getCString(), "0");  // absent: no card
    EXPECT_FALSE(plain->isDropCard());
    EXPECT_EQ(plain->specialEffectCount(), 0u);
    // An index past the end gives -1 instead of failing, both here with no effects and below at
    // index 3 of three. A loop over the effects can rely on the count or stop at -1.
    EXPECT_EQ(plain->getSpecialEffectAtIndex(0), -1);

    CarrotTypeData* effects = carrots->carrotTypeDataByID("2");
    EXPECT_EQ(effects->getGrowthStageType(), CarrotGrowthStageTypeMature);
    EXPECT_FALSE(effects->isDropCard());  // "0" drops none either
    ASSERT_EQ(effects->specialEffectCount(), 3u);
    EXPECT_EQ(effects->getSpecialEffectAtIndex(0), CarrotSpecialEffectTypeAddTime);
    EXPECT_EQ(effects->getSpecialEffectAtIndex(1), CarrotSpecialEffectTypePower);
    EXPECT_EQ(effects->getSpecialEffectAtIndex(2), 7);  // kept, ignored in play
    EXPECT_EQ(effects->getSpecialEffectAtIndex(3), -1);

    CarrotTypeData* card = carrots->carrotTypeDataByID("3");
    EXPECT_EQ(card->getScore(), 12u);
    // The stage is compared as a plain number: the 7 is handed on unchanged, neither rejected nor
    // replaced by a default.
    EXPECT_EQ(static_cast<int>(card->getGrowthStageType()), 7);
    EXPECT_TRUE(card->isDropCard());

    EXPECT_EQ(carrots->carrotTypeDataByID("4"), nullptr);
    // The cast selects the engine::String form of the lookup, which the text literals above don't
    // use. A null ID is treated like an unknown one.
    EXPECT_EQ(carrots->carrotTypeDataByID(static_cast<engine::String*>(nullptr)), nullptr);
}

TEST_F(CarrotTables, SeedlingRowsReadFramesGlowAndTheStarFlag) {
    useFixture("basic");
    CarrotSeedlingTypeManager* seedlings =
        CarrotSeedlingTypeManager::sharedCarrotSeedlingTypeManager();
    ASSERT_EQ(seedlings->carrotSeedlingTypeDataCount(), 7u);
    const std::pair<const char*, bool> stars[] = {{"1", false}, {"2", false}, {"3", false},
                                                  {"4", true},  {"5", true},  {"6", false},
                                                  {"7", true}};
    // ASSERT inside the loop leaves the whole test, which keeps the next line from using a null
    // row. The streamed ID tells which row failed.
    for (const auto& [id, star] : stars) {
        ASSERT_NE(seedlings->carrotSeedlingTypeDataByID(id), nullptr) << id;
        EXPECT_EQ(seedlings->carrotSeedlingTypeDataByID(id)->isNeedSpecialEffect(), star) << id;
    }
    CarrotSeedlingTypeData* first = seedlings->carrotSeedlingTypeDataByID("1");
    EXPECT_STREQ(first->getSpriteFrame()->getCString(), "s1_grow_01.png");
    EXPECT_FLOAT_EQ(first->getGrowUpFramesDelayTime(), 0.25f);
    EXPECT_FLOAT_EQ(first->getMatureFramesDelayTime(), 0.5f);
    EXPECT_FLOAT_EQ(first->getWitherFramesDelayTime(), 1.0f);
    EXPECT_EQ(first->growUpFramesCount(), 2u);
    EXPECT_STREQ(first->getGrowUpFrameAtIndex(1)->getCString(), "s1_grow_02.png");
    // With two frames the valid indexes are 0 and 1, so 2 gives null. The wither list below has no
    // frames, and there even index 0 is null.
    EXPECT_EQ(first->getGrowUpFrameAtIndex(2), nullptr);
    EXPECT_EQ(first->matureFramesCount(), 1u);
    EXPECT_EQ(first->witherFramesCount(), 0u);
    EXPECT_EQ(first->getWitherFrameAtIndex(0), nullptr);
    // A seedling without a glow has a null frame, not an empty string, so callers must check it
    // before asking for its text. The carrot table differs here: an absent card ID reads as "0".
    EXPECT_EQ(first->getEffectFrame(), nullptr);
    EXPECT_STREQ(seedlings->carrotSeedlingTypeDataByID("4")->getEffectFrame()->getCString(),
                 "glow_4.png");
    EXPECT_STREQ(first->getSeedlingCarrotTypeID()->getCString(), "1");
    EXPECT_STREQ(first->getMatureCarrotTypeID()->getCString(), "2");
    EXPECT_STREQ(first->getWitherCarrotTypeID()->getCString(), "3");
}

TEST_F(CarrotTables, RuleGroupsPerTimeOfDayKeepTheirOrder) {
    useFixture("basic");
    CarrotGenerateRuleManager* rules = CarrotGenerateRuleManager::sharedCarrotGenerateRuleManager();
    // The ID list starts with m2 because a repeated m1 replaces the earlier group and goes to the
    // end. Order matters to callers that walk the groups, so the list is compared unsorted.
    EXPECT_EQ(rules->morningGenerateRuleGroupCount(), 2u);
    EXPECT_EQ(texts(rules->allMorningGenerateRuleGroupTypeIDs()),
              (std::vector<std::string>{"m2", "m1"}));
    CarrotGenerateRuleGroupData* replaced = rules->morningGenerateRuleGroupDataByID("m1");
    EXPECT_STREQ(replaced->getCarrotSeedlingTypeID()->getCString(), "5");
    // A group without rules is still kept and counted, so callers can't assume that index 0 holds
    // a rule.
    EXPECT_EQ(replaced->carrotGenerateRuleCount(), 0u);

    CarrotGenerateRuleGroupData* timed = rules->morningGenerateRuleGroupDataByID("m2");
    ASSERT_EQ(timed->carrotGenerateRuleCount(), 2u);
    EXPECT_EQ(timed->getCarrotGenerateRuleAtIndex(0)->getCarrotGenerateRuleType(),
              CarrotGenerateRuleTypeTimeAtLeast);
    EXPECT_EQ(timed->getCarrotGenerateRuleAtIndex(1)->getCarrotGenerateRuleType(),
              CarrotGenerateRuleTypeInterval);
    // Rule values stay text whatever the rule type, leaving the conversion to the code that
    // applies the rule. As a number, the date below would lose its leading zeros and become 1220.
    EXPECT_STREQ(timed->getCarrotGenerateRuleAtIndex(1)->getCarrotGenerateRuleValue()->getCString(),
                 "10.5");
    EXPECT_EQ(timed->getCarrotGenerateRuleAtIndex(2), nullptr);

    EXPECT_EQ(rules->eveningGenerateRuleGroupCount(), 1u);
    EXPECT_STREQ(rules->eveningGenerateRuleGroupDataByID("e1")
                     ->getCarrotGenerateRuleAtIndex(0)
                     ->getCarrotGenerateRuleValue()
                     ->getCString(),
                 "00001220");  // dates stay text
    EXPECT_EQ(rules->nightGenerateRuleGroupCount(), 0u);
    // With no night groups the ID list is an empty array and not null, so it can be walked without
    // a check.
    ASSERT_NE(rules->allNightGenerateRuleGroupTypeIDs(), nullptr);
    EXPECT_EQ(rules->allNightGenerateRuleGroupTypeIDs()->count(), 0u);
    // Each time of day has its own set of groups: m1 exists for the morning and is still unknown
    // to the night lookup.
    EXPECT_EQ(rules->nightGenerateRuleGroupDataByID("m1"), nullptr);
}

using FieldTables = TableTest;

TEST_F(FieldTables, HolesAreFiledByRowInOrderOfFirstOccurrence) {
    useFixture("basic");
    MapTypeManager* maps = MapTypeManager::sharedMapTypeManager();
    ASSERT_EQ(maps->mapTypeDataCount(), 2u);
    MapTypeData* map = maps->mapTypeDataByID("1");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->holeCount(), 4u);
    EXPECT_EQ(map->rowCount(), 3u);
    // Rows are listed as they first turn up among the holes, not sorted. Holes 0 to 3 lie in rows
    // 2, 1, 2 and 3, which gives 2, 1, 3; the lists per row then hold hole indexes, so row 2 has 0
    // and 2.
    EXPECT_EQ(integers(map->allRows()), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(integers(map->getHolesForRow(2)), (std::vector<int>{0, 2}));
    EXPECT_EQ(integers(map->getHolesForRow(3)), (std::vector<int>{3}));
    // A row that no hole uses gives null, not an empty array. The pointer is compared directly
    // because integers() would turn both into an empty vector.
    EXPECT_EQ(map->getHolesForRow(4), nullptr);
    EXPECT_EQ(map->getHoleAtIndex(map->holeCount()), nullptr);

    HoleTypeData* hole = map->getHoleAtIndex(1);
    EXPECT_EQ(hole->getRow(), 1u);
    EXPECT_FLOAT_EQ(hole->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(hole->getHoleFrontPos().y, 400);
    EXPECT_FLOAT_EQ(hole->getHoleBackPos().y, 410);
    EXPECT_FLOAT_EQ(hole->getCarrotPos().x, 200);
    EXPECT_FLOAT_EQ(hole->getCarrotPos().y, 414);

    ASSERT_EQ(map->powerModelLocusCount(), 2u);
    // The entries of a locus are strings, unlike the row lists above, so they are read with
    // texts().
    EXPECT_EQ(texts(map->getPowerModelLocusAtIndex(1)),
              (std::vector<std::string>{"3", "2", "1", "0"}));
    EXPECT_EQ(map->getPowerModelLocusAtIndex(2), nullptr);

    // A map without holes or loci still loads, and its row list is an empty array that callers may
    // walk.
    MapTypeData* bare = maps->mapTypeDataByID("2");
    EXPECT_EQ(bare->holeCount(), 0u);
    EXPECT_EQ(bare->allRows()->count(), 0u);
    EXPECT_EQ(bare->powerModelLocusCount(), 0u);
    EXPECT_EQ(maps->mapTypeDataByID("3"), nullptr);
}

TEST_F(FieldTables, StatusRowsConvert) {
    useFixture("basic");
    StatusTypeManager* statuses = StatusTypeManager::sharedStatusTypeManager();
    ASSERT_EQ(statuses->statusTypeDataCount(), 3u);
    StatusTypeData* score = statuses->statusTypeDataByID("1");
    EXPECT_EQ(score->getStatusEffectType(), StatusEffectTypeMultipleScore);
    EXPECT_FALSE(score->getAmount());  // "0"
    EXPECT_FLOAT_EQ(score->getLastTime(), 10);
    EXPECT_STREQ(score->getPowerValue()->getCString(), "3");
    EXPECT_STREQ(score->getIconImage()->getCString(), "status_1.png");
    StatusTypeData* mature = statuses->statusTypeDataByID("2");
    EXPECT_EQ(mature->getStatusEffectType(), StatusEffectTypeLongMature);
    EXPECT_TRUE(mature->getAmount());
    // The duration keeps its fraction; 7.9 must not be cut to 7.
    EXPECT_FLOAT_EQ(mature->getLastTime(), 7.9f);
    // An effect number is passed through as it stands, so code that switches on the type has to
    // cope with values such as 9.
    EXPECT_EQ(static_cast<int>(statuses->statusTypeDataByID("3")->getStatusEffectType()), 9);
    EXPECT_EQ(statuses->statusTypeDataByID("4"), nullptr);
}

using ItemAndRankTables = TableTest;

TEST_F(ItemAndRankTables, ItemsAreIndexedInFileOrderAndSortedByGainType) {
    useFixture("basic");
    ItemTypeManager* items = ItemTypeManager::sharedItemTypeManager();
    ASSERT_EQ(items->itemTypeDataCount(), 4u);
    EXPECT_STREQ(items->itemTypeDataAtIndex(0)->getItemTypeID()->getCString(), "1001");
    EXPECT_STREQ(items->itemTypeDataAtIndex(1)->getItemTypeID()->getCString(), "1005");
    // The count covers all four rows, so an index below the count can still give null. A loop over
    // the indexes must check each result.
    EXPECT_EQ(items->itemTypeDataAtIndex(2), nullptr);  // gain type 5 is in neither dictionary
    EXPECT_STREQ(items->itemTypeDataAtIndex(3)->getItemTypeID()->getCString(), "2001");
    EXPECT_EQ(items->itemTypeDataAtIndex(4), nullptr);
    EXPECT_EQ(items->itemTypeDataByID("9"), nullptr);

    // One plain and two random items make 3 of the 4 rows; the row with gain type 5 accounts for
    // the difference.
    EXPECT_EQ(items->plainItemTypeDataCount(), 1u);
    EXPECT_EQ(items->randomItemTypeDataCount(), 2u);
    EXPECT_EQ(texts(items->allPlainItemTypeID()), (std::vector<std::string>{"2001"}));
    EXPECT_EQ(texts(items->allRandomItemTypeID()), (std::vector<std::string>{"1001", "1005"}));
    EXPECT_NE(items->plainItemTypeDataByID("2001"), nullptr);
    EXPECT_EQ(items->plainItemTypeDataByID("1001"), nullptr);
    EXPECT_EQ(items->randomItemTypeDataByID("2001"), nullptr);
    // Both lookups return the same object, so the general lookup adds no second copy of an item.
    EXPECT_EQ(items->itemTypeDataByID("1005"), items->randomItemTypeDataByID("1005"));

    ItemTypeData* status = items->itemTypeDataByID("1001");
    EXPECT_EQ(status->getItemGainType(), ItemGainTypeRandom);
    EXPECT_EQ(status->getItemFunctionType(), ItemFunctionTypeStatus);
    EXPECT_EQ(status->getGainProbability(), 30u);
    EXPECT_STREQ(status->getIconImage()->getCString(), "item_1001.png");
}

TEST_F(ItemAndRankTables, LevelRowsOutsideMinToMaxAreIgnored) {
    useFixture("basic");
    ItemTypeData* item = ItemTypeManager::sharedItemTypeManager()->itemTypeDataByID("1001");
    // Levels are asked for by their number, starting at 1, not by a zero-based index. With three
    // levels, 1 to 3 are found, while 0 and 4 give null.
    EXPECT_EQ(item->itemLevelDataCount(), 3u);
    EXPECT_EQ(item->getItemLevelDataForLevel(0), nullptr);
    EXPECT_EQ(item->getItemLevelDataForLevel(4), nullptr);
    ItemLevelData* second = item->getItemLevelDataForLevel(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getItemLevel(), 2u);
    EXPECT_STREQ(second->getItemTypeID()->getCString(), "1001");
    EXPECT_STREQ(second->getItemFunctionValue()->getCString(), "2");
    EXPECT_EQ(second->getLevelUpCost(), 20u);
    EXPECT_EQ(second->getRankNeed(), 1u);
}

TEST_F(ItemAndRankTables, RankLookupAtAndAroundTheBounds) {
    useFixture("basic");
    RankTypeManager* ranks = RankTypeManager::sharedRankTypeManager();
    ASSERT_EQ(ranks->rankTypeDataCount(), 3u);
    // The lower bound alone decides: 999 is still rank 0, 1000 is rank 1, 2999 stays there and
    // 3000 is rank 2. The largest unsigned score also gives rank 2 although that rank's upper
    // bound is 99999, so scores above the last bound keep the top rank.
    const std::pair<unsigned, unsigned> cases[] = {{0, 0},    {999, 0},  {1000, 1},
                                                   {2999, 1}, {3000, 2}, {4294967295u, 2}};
    for (const auto& [score, index] : cases) {
        EXPECT_EQ(ranks->rankTypeDataIndexWithScore(score), index) << score;
        EXPECT_EQ(ranks->rankTypeDataWithScore(score), ranks->rankTypeDataAtIndex(index)) << score;
    }
    RankTypeData* top = ranks->rankTypeDataAtIndex(2);
    EXPECT_EQ(top->getScoreLowerBound(), 3000u);
    EXPECT_EQ(top->getScoreUpperBound(), 99999u);
    EXPECT_STREQ(top->getRankDescription()->getCString(), "Bloom");
    EXPECT_STREQ(top->getMapTypeID()->getCString(), "2");
    EXPECT_EQ(top->getAddTimeItemAutoAddMax(), 7u);
    EXPECT_EQ(top->getRankGroupIndex(), 2u);
    EXPECT_EQ(ranks->rankTypeDataAtIndex(3), nullptr);
}

TEST_F(ItemAndRankTables, ScoresBelowEveryBoundAndSharedBounds) {
    useFixture("ranks_from_100");
    RankTypeManager* ranks = RankTypeManager::sharedRankTypeManager();
    // Index 0 is the answer both for 50, which lies below the lowest bound, and for 100, which
    // reaches it. Only the null from rankTypeDataWithScore shows that no rank applies.
    EXPECT_EQ(ranks->rankTypeDataIndexWithScore(50), 0u);
    EXPECT_EQ(ranks->rankTypeDataWithScore(50), nullptr);
    EXPECT_EQ(ranks->rankTypeDataIndexWithScore(100), 0u);
    EXPECT_EQ(ranks->rankTypeDataIndexWithScore(500), 2u);  // the later of two equal bounds
    EXPECT_STREQ(ranks->rankTypeDataWithScore(700)->getRankDescription()->getCString(), "C");
}

using CardTables = TableTest;

TEST_F(CardTables, CardsAreKeyedByIDTheLaterRowWinning) {
    useFixture("basic");
    CardTypeManager* cards = CardTypeManager::sharedCardTypeManager();
    EXPECT_EQ(cards->cardTypeDataCount(), 2u);
    std::vector<std::string> ids = texts(cards->allCardTypeID());
    // Sorting keeps the test independent of the order in which the manager lists the IDs; only the
    // set of IDs is checked.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"3001", "3002"}));
    CardTypeData* card = cards->cardTypeDataByID("3001");
    EXPECT_EQ(card->getExchangeValue(), 35u);
    EXPECT_STREQ(card->getAlbumImage()->getCString(), "card_3001_small.png");
    EXPECT_STREQ(card->getDetailImage()->getCString(), "card_3001.png");
    EXPECT_STREQ(card->getCardName()->getCString(), "name 3001");
    EXPECT_STREQ(card->getCardIntroduction()->getCString(), "intro");
    EXPECT_STREQ(card->getCardCollectWay()->getCString(), "way");
    EXPECT_EQ(cards->cardTypeDataByID("3003"), nullptr);
}

TEST_F(CardTables, AlbumsKeepEveryPageAndLookUpTheFirst) {
    useFixture("basic");
    // This check has to come before the first sharedAlbumTypeManager call, since that call creates
    // the manager. It also relies on useFixture having dropped any manager left by an earlier
    // test.
    EXPECT_FALSE(AlbumTypeManager::isSharedAlbumTypeManagerCreated());
    AlbumTypeManager* albums = AlbumTypeManager::sharedAlbumTypeManager();
    EXPECT_TRUE(AlbumTypeManager::isSharedAlbumTypeManagerCreated());
    ASSERT_EQ(albums->albumTypeDataCount(), 3u);
    EXPECT_EQ(albums->albumTypeDataAtIndex(3), nullptr);
    // The lookup returns the stored object itself. Pages that share an ID are all kept and the
    // first one is found, the opposite of the cards, where the later row replaces the earlier.
    AlbumTypeData* first = albums->albumTypeDataByID("1");
    EXPECT_EQ(first, albums->albumTypeDataAtIndex(0));
    EXPECT_EQ(first->getExchangeValue(), 300u);
    ASSERT_EQ(first->albumCardInfoCount(), 2u);
    EXPECT_EQ(first->getAlbumCardInfoAtIndex(2), nullptr);
    AlbumCardInfoData* slot = first->getAlbumCardInfoAtIndex(1);
    EXPECT_STREQ(slot->getCardTypeID()->getCString(), "3002");
    EXPECT_FLOAT_EQ(slot->getDisplayPostion().x, 470.5f);
    EXPECT_FLOAT_EQ(slot->getSealPostion().y, 670);
    // Since the origin is the centre, the height of 290.5 reaches 145.25 to either side of
    // origin.y. Code that takes the origin as a corner, as rectangle helpers usually do, has to
    // shift it by half the size first.
    EXPECT_FLOAT_EQ(slot->getTouchRect().origin.x, 470.5f);  // the centre of the area
    EXPECT_FLOAT_EQ(slot->getTouchRect().size.height, 290.5f);
    EXPECT_EQ(albums->albumTypeDataByID("2")->albumCardInfoCount(), 0u);
    EXPECT_EQ(albums->albumTypeDataByID("4"), nullptr);
}

TEST_F(CardTables, EmptyAndMissingTablesLoadEmptyWithALoggedError) {
    useFixture("empty");
    ASSERT_NE(CardTypeManager::sharedCardTypeManager()->allCardTypeID(), nullptr);
    EXPECT_EQ(CardTypeManager::sharedCardTypeManager()->allCardTypeID()->count(), 0u);
    // With no ranks at all the index is still 0, so it must not be used without checking the rank
    // it leads to.
    EXPECT_EQ(RankTypeManager::sharedRankTypeManager()->rankTypeDataIndexWithScore(10), 0u);
    EXPECT_EQ(RankTypeManager::sharedRankTypeManager()->rankTypeDataWithScore(10), nullptr);
    // The card and rank tables exist but hold no rows, which is no error. This must be checked
    // before the managers below are touched, because loading on first use is what logs their
    // errors.
    EXPECT_TRUE(errors.empty());

    // Each of these three first calls meets a missing table, logs one error and still returns a
    // working manager with a count of 0. That makes exactly 3 error lines, so using one more
    // manager with a missing table here would change the total.
    EXPECT_EQ(AlbumTypeManager::sharedAlbumTypeManager()->albumTypeDataCount(), 0u);
    EXPECT_EQ(CarrotTypeManager::sharedCarrotTypeManager()->carrotTypeDataCount(), 0u);
    EXPECT_EQ(ItemTypeManager::sharedItemTypeManager()->itemTypeDataCount(), 0u);
    EXPECT_EQ(errors.size(), 3u);
}

/*
 * Cross-checks the shipped tables through their type managers, one test for each family of rows.
 * The fixture loads the tables from resources before a test and fails the test afterwards if any
 * error was collected. The tests follow the references between tables: seedlings to carrots to
 * cards, rule groups to seedlings, items to statuses, ranks to maps and albums to cards.
 * Seedlings, maps and statuses are probed over a fixed range of IDs, passing over gaps, while
 * items, ranks and albums are walked by index.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TableFixture.h"
#include "TableReader.h"

// Consistency of the tables that ship in resources/: every ID a row names exists, every
// position lies on the 640 × 1136 screen, and the rows the screens rely on are there.
class ShippedTables : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        useTables("resources");
    }
    void TearDown() override {
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list. The check comes before the base class tears down.
        EXPECT_TRUE(errors.empty()) << errors.front();
        TableTest::TearDown();
    }
};

namespace {

// The edges count as on screen: (0, 0) and (640, 1136) both pass.
bool onScreen(engine::Vec2 point) {
    return point.x >= 0 && point.x <= 640 && point.y >= 0 && point.y <= 1136;
}

// A null pointer or an object that is not a String gives an empty string, since dynamic_cast
// yields null for both.
std::string text(const engine::Object* object) {
    auto* string = dynamic_cast<const engine::String*>(object);
    return string ? string->getString() : std::string();
}

}  // namespace

TEST_F(ShippedTables, SeedlingsNameCarrotKindsThatExist) {
    CarrotTypeManager* carrots = CarrotTypeManager::sharedCarrotTypeManager();
    CarrotSeedlingTypeManager* seedlings =
        CarrotSeedlingTypeManager::sharedCarrotSeedlingTypeManager();
    // Seedlings 4 and 5 are looked up again and dereferenced at the end, so a missing one must
    // stop the test here.
    for (const char* id : {"1", "4", "5"}) {
        ASSERT_NE(seedlings->carrotSeedlingTypeDataByID(id), nullptr) << id;
    }
    // Gaps in the numbering are allowed. A seedling numbered above 64 is not reached, so the bound
    // here and in the card test has to grow with the table.
    for (int id = 1; id <= 64; ++id) {
        CarrotSeedlingTypeData* seedling =
            seedlings->carrotSeedlingTypeDataByID(std::to_string(id));
        if (!seedling) continue;
        SCOPED_TRACE("seedling " + std::to_string(id));
        EXPECT_NE(seedling->getMetaName(), nullptr);
        EXPECT_NE(seedling->getSpriteFrame(), nullptr);
        EXPECT_GT(seedling->growUpFramesCount(), 0u);
        EXPECT_GT(seedling->matureFramesCount(), 0u);
        EXPECT_GT(seedling->witherFramesCount(), 0u);
        for (engine::String* kind :
             {seedling->getSeedlingCarrotTypeID(), seedling->getMatureCarrotTypeID(),
              seedling->getWitherCarrotTypeID()}) {
            ASSERT_NE(carrots->carrotTypeDataByID(kind), nullptr) << text(kind);
            EXPECT_NE(carrots->carrotTypeDataByID(kind)->getMetaName(), nullptr);
        }
    }
    // The loop above has already asserted that this mature carrot exists. Only the effect at index
    // 0 is compared, so the order of effects in the row matters.
    CarrotTypeData* lucky = carrots->carrotTypeDataByID(
        seedlings->carrotSeedlingTypeDataByID("4")->getMatureCarrotTypeID());
    EXPECT_EQ(lucky->getSpecialEffectAtIndex(0), CarrotSpecialEffectTypePower);
    CarrotTypeData* time = carrots->carrotTypeDataByID(
        seedlings->carrotSeedlingTypeDataByID("5")->getMatureCarrotTypeID());
    EXPECT_EQ(time->getSpecialEffectAtIndex(0), CarrotSpecialEffectTypeAddTime);
}

TEST_F(ShippedTables, CarrotCardsExistAndEveryCardCanDrop) {
    CardTypeManager* cards = CardTypeManager::sharedCardTypeManager();
    CarrotTypeManager* carrots = CarrotTypeManager::sharedCarrotTypeManager();
    CarrotSeedlingTypeManager* seedlings =
        CarrotSeedlingTypeManager::sharedCarrotSeedlingTypeManager();
    // Gathers the card IDs that at least one seedling's carrot drops. Being a set, it holds a card
    // once however many carrots drop it, which is why the count below is compared with exactly 1.
    std::set<std::string> dropped;
    for (int id = 1; id <= 64; ++id) {
        CarrotSeedlingTypeData* seedling =
            seedlings->carrotSeedlingTypeDataByID(std::to_string(id));
        if (!seedling) continue;
        for (engine::String* kind :
             {seedling->getSeedlingCarrotTypeID(), seedling->getMatureCarrotTypeID(),
              seedling->getWitherCarrotTypeID()}) {
            CarrotTypeData* carrot = carrots->carrotTypeDataByID(kind);
            if (!carrot->isDropCard()) continue;
            EXPECT_NE(cards->cardTypeDataByID(carrot->getCardTypeID()), nullptr)
                << text(carrot->getCardTypeID());
            dropped.insert(carrot->getCardTypeID()->getString());
        }
    }
    // The reverse direction: the loop above shows that each dropped card exists, this one that
    // each existing card is dropped by some carrot.
    for (const auto& id : *cards->allCardTypeID()) {
        EXPECT_EQ(dropped.count(text(id.get())), 1u) << "card " << text(id.get()) << " never drops";
    }
}

TEST_F(ShippedTables, RuleGroupsNameSeedlingsAndUseEveryRuleType) {
    CarrotGenerateRuleManager* rules = CarrotGenerateRuleManager::sharedCarrotGenerateRuleManager();
    CarrotSeedlingTypeManager* seedlings =
        CarrotSeedlingTypeManager::sharedCarrotSeedlingTypeManager();
    using Lookup =
        CarrotGenerateRuleGroupData* (CarrotGenerateRuleManager::*)(const std::string&) const;
    // Pairs each time of day's ID list with the member function that looks up IDs of that same
    // time, so that one loop covers all three.
    const std::pair<engine::Array*, Lookup> times[] = {
        {rules->allMorningGenerateRuleGroupTypeIDs(),
         &CarrotGenerateRuleManager::morningGenerateRuleGroupDataByID},
        {rules->allEveningGenerateRuleGroupTypeIDs(),
         &CarrotGenerateRuleManager::eveningGenerateRuleGroupDataByID},
        {rules->allNightGenerateRuleGroupTypeIDs(),
         &CarrotGenerateRuleManager::nightGenerateRuleGroupDataByID},
    };
    for (const auto& [ids, lookup] : times) {
        // Declared inside the loop, so each time of day has to use the rule types on its own; a
        // type found only in the morning does not count for the night.
        std::set<int> types;
        for (const auto& id : *ids) {
            CarrotGenerateRuleGroupData* group = (rules->*lookup)(text(id.get()));
            ASSERT_NE(group, nullptr);
            EXPECT_NE(seedlings->carrotSeedlingTypeDataByID(group->getCarrotSeedlingTypeID()),
                      nullptr)
                << text(id.get());
            for (unsigned i = 0; i < group->carrotGenerateRuleCount(); ++i) {
                CarrotGenerateRuleData* rule = group->getCarrotGenerateRuleAtIndex(i);
                types.insert(rule->getCarrotGenerateRuleType());
                int type = rule->getCarrotGenerateRuleType();
                // Counter and interval values must be positive.
                if ((type >= 1 && type <= 3) || type == 10 || type == 11 || type == 5) {
                    EXPECT_GT(tableFloat(rule->getCarrotGenerateRuleValue()), 0) << text(id.get());
                }
            }
        }
        // Repeated types collapse in the set, so 13 means thirteen different types, whatever the
        // number of rules.
        EXPECT_EQ(types.size(), 13u);
    }
}

TEST_F(ShippedTables, MapsHoldAtMostFourteenHolesOnScreenAndValidLoci) {
    MapTypeManager* maps = MapTypeManager::sharedMapTypeManager();
    ASSERT_GT(maps->mapTypeDataCount(), 0u);
    for (int id = 1; id <= 16; ++id) {
        MapTypeData* map = maps->mapTypeDataByID(std::to_string(id));
        if (!map) continue;
        SCOPED_TRACE("map " + std::to_string(id));
        EXPECT_GT(map->holeCount(), 0u);
        EXPECT_LE(map->holeCount(), 14u);
        EXPECT_GT(map->powerModelLocusCount(), 0u);
        for (unsigned i = 0; i < map->holeCount(); ++i) {
            HoleTypeData* hole = map->getHoleAtIndex(i);
            EXPECT_TRUE(onScreen(hole->getHoleFrontPos()));
            EXPECT_TRUE(onScreen(hole->getHoleBackPos()));
            EXPECT_TRUE(onScreen(hole->getCarrotPos()));
            EXPECT_GT(hole->getScale(), 0);
            EXPECT_GE(hole->getRow(), 1u);
        }
        for (unsigned i = 0; i < map->powerModelLocusCount(); ++i) {
            for (const auto& index : *map->getPowerModelLocusAtIndex(i)) {
                // Locus entries are zero-based hole indexes: on a map with 14 holes, 0 to 13 pass
                // and 14 fails.
                int hole = tableInteger(dynamic_cast<engine::String*>(index.get()));
                EXPECT_GE(hole, 0);
                EXPECT_LT(hole, static_cast<int>(map->holeCount()));
            }
        }
    }
}

TEST_F(ShippedTables, ItemsStandWhereTheItemBarLooksAndNameStatusesThatExist) {
    ItemTypeManager* items = ItemTypeManager::sharedItemTypeManager();
    StatusTypeManager* statuses = StatusTypeManager::sharedStatusTypeManager();
    const char* expected[] = {"1001", "1002", "1003", "1004", "1005", "2001"};
    // Fatal, so that the six indexed look-ups below stay within the table. Extra items may follow,
    // but the first six must keep this order.
    ASSERT_GE(items->itemTypeDataCount(), 6u);
    for (unsigned i = 0; i < 6; ++i) {
        ASSERT_NE(items->itemTypeDataAtIndex(i), nullptr);
        EXPECT_STREQ(items->itemTypeDataAtIndex(i)->getItemTypeID()->getCString(), expected[i]);
    }
    ASSERT_NE(items->plainItemTypeDataByID("2001"), nullptr);
    EXPECT_GT(tableFloat(items->plainItemTypeDataByID("2001")
                             ->getItemLevelDataForLevel(1)
                             ->getItemFunctionValue()),
              0);
    for (unsigned i = 0; i < items->itemTypeDataCount(); ++i) {
        ItemTypeData* item = items->itemTypeDataAtIndex(i);
        ASSERT_NE(item, nullptr);
        SCOPED_TRACE(item->getItemTypeID()->getString());
        EXPECT_NE(item->getIconImage(), nullptr);
        EXPECT_LE(item->getMinLevel(), item->getMaxLevel());
        // Levels run without gaps and both ends count: levels 1 to 5 need 5 rows.
        EXPECT_EQ(item->itemLevelDataCount(), item->getMaxLevel() - item->getMinLevel() + 1);
        if (item->getItemFunctionType() != ItemFunctionTypeStatus) continue;
        for (unsigned level = item->getMinLevel(); level <= item->getMaxLevel(); ++level) {
            ItemLevelData* row = item->getItemLevelDataForLevel(level);
            ASSERT_NE(row, nullptr);
            EXPECT_NE(statuses->statusTypeDataByID(row->getItemFunctionValue()), nullptr);
        }
    }
    EXPECT_GT(items->randomItemTypeDataCount(), 0u);
    for (const auto& id : *items->allRandomItemTypeID()) {
        EXPECT_GT(items->randomItemTypeDataByID(text(id.get()))->getGainProbability(), 0u);
    }
}

TEST_F(ShippedTables, StatusesCoverEveryEffectType) {
    StatusTypeManager* statuses = StatusTypeManager::sharedStatusTypeManager();
    std::set<int> effects;
    for (int id = 1; id <= 64; ++id) {
        StatusTypeData* status = statuses->statusTypeDataByID(std::to_string(id));
        if (!status) continue;
        effects.insert(status->getStatusEffectType());
        EXPECT_GT(status->getLastTime(), 0);
        EXPECT_NE(status->getIconImage(), nullptr);
    }
    // Exact equality works both ways: a missing effect type fails, and so does a new type 5 until
    // it is added here.
    EXPECT_EQ(effects, (std::set<int>{1, 2, 3, 4}));
}

TEST_F(ShippedTables, RanksAscendInFiveGroupsAndNameMaps) {
    RankTypeManager* ranks = RankTypeManager::sharedRankTypeManager();
    MapTypeManager* maps = MapTypeManager::sharedMapTypeManager();
    ASSERT_GE(ranks->rankTypeDataCount(), 21u);
    // With the first bound at 0 and the later ones rising, every score reaches at least one rank.
    EXPECT_EQ(ranks->rankTypeDataAtIndex(0)->getScoreLowerBound(), 0u);
    std::set<unsigned> groups;
    for (unsigned i = 0; i < ranks->rankTypeDataCount(); ++i) {
        RankTypeData* rank = ranks->rankTypeDataAtIndex(i);
        SCOPED_TRACE("rank " + std::to_string(i));
        EXPECT_NE(maps->mapTypeDataByID(rank->getMapTypeID()), nullptr);
        EXPECT_GT(rank->getAddTimeItemAutoAddMax(), 0u);
        EXPECT_LE(rank->getAddTimeItemAutoAddMax(), 99u);
        EXPECT_NE(rank->getRankDescription(), nullptr);
        groups.insert(rank->getRankGroupIndex());
        // The first rank has no predecessor, and i - 1 would wrap round for an unsigned 0.
        if (i == 0) continue;
        RankTypeData* previous = ranks->rankTypeDataAtIndex(i - 1);
        // Bounds must rise strictly while groups may repeat: bounds 0, 100, 100 fail, but groups
        // 1, 1, 2 pass and 1, 2, 1 fail.
        EXPECT_GT(rank->getScoreLowerBound(), previous->getScoreLowerBound());
        EXPECT_GE(rank->getRankGroupIndex(), previous->getRankGroupIndex());
    }
    EXPECT_EQ(groups, (std::set<unsigned>{1, 2, 3, 4, 5}));
}

TEST_F(ShippedTables, AlbumsHoldCardsThatExistOnThePage) {
    AlbumTypeManager* albums = AlbumTypeManager::sharedAlbumTypeManager();
    CardTypeManager* cards = CardTypeManager::sharedCardTypeManager();
    ASSERT_GE(albums->albumTypeDataCount(), 3u);
    for (unsigned a = 0; a < albums->albumTypeDataCount(); ++a) {
        AlbumTypeData* album = albums->albumTypeDataAtIndex(a);
        SCOPED_TRACE("album " + album->getAlbumTypeID()->getString());
        EXPECT_GT(album->albumCardInfoCount(), 0u);
        for (unsigned s = 0; s < album->albumCardInfoCount(); ++s) {
            AlbumCardInfoData* slot = album->getAlbumCardInfoAtIndex(s);
            EXPECT_NE(cards->cardTypeDataByID(slot->getCardTypeID()), nullptr);
            EXPECT_TRUE(onScreen(slot->getDisplayPostion()));
            EXPECT_TRUE(onScreen(slot->getSealPostion()));
            engine::Rect touch = slot->getTouchRect();
            // The rect's origin is treated as its centre here, so the corners lie half a size to
            // each side. An origin of (320, 500) with a size of 200 by 100 gives (220, 450) and
            // (420, 550). The screen is itself a rectangle, so two opposite corners on it put the
            // whole touch area on it.
            float halfWidth = touch.size.width / 2, halfHeight = touch.size.height / 2;
            EXPECT_TRUE(
                onScreen(engine::Vec2(touch.origin.x - halfWidth, touch.origin.y - halfHeight)));
            EXPECT_TRUE(
                onScreen(engine::Vec2(touch.origin.x + halfWidth, touch.origin.y + halfHeight)));
        }
    }
}

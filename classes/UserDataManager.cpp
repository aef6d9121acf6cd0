/*
 * Keeps the player's record in memory and mirrors it to the settings store: tutorials, rank,
 * diamonds, cards, items, the timed refill of one item and the local score list. load() reads and
 * limits the stored values, unlocks what the rank allows, writes the result back and starts a
 * repeating tick. After that, each mutator changes the members and saves its own section, and
 * diamond and item count changes also post a notification. Rank feeds the rest: it decides item
 * unlocks and the refill cap. Item count changes in turn start or stop the refill that the tick
 * carries out.
 */
#include "UserDataManager.h"

#include "SharedInstance.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "CardTypeManager.h"
#include "GamePlayTime.h"
#include "ItemTypeManager.h"
#include "RankTypeManager.h"
#include "engine/base/Array.h"
#include "engine/base/NotificationCenter.h"
#include "engine/io/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"

namespace {

SharedInstance<UserDataManager> s_sharedUserData;

// The one item that refills with time. Code that changes its count must call
// refreshAddTimeItemAutoAddStatus afterwards, as addItem, useItem and setItemCount do.
const char* const kAddTimeItemID = "2001";
// The settings-store keys of the record, each spelled once (per-row keys end in the row id).
const char* const kBasicTeachingKey = "gameUserDefaultBasicTeachingKey";
const char* const kItemTeachingKey = "gameUserDefaultItemTeachingKey";
const char* const kTimeTeachingKey = "gameUserDefaultTimeTeachingKey";
const char* const kRankKey = "gameUserDefaultRankKey";
const char* const kOldRankGroupIndexKey = "gameUserDefaultOldRankGroupIndex";
const char* const kCurrentRankGroupIndexKey = "gameUserDefaultCurrentRankGroupIndex";
const char* const kDiamondKey = "gameUserDefaultDiamondKey";
const char* const kCardCountKeyPrefix = "gameUserDefaultCardCountDataKey_";
const char* const kCardUnlockKeyPrefix = "gameUserDefaultCardUnlockDataKey_";
const char* const kAutoAddStartTimeKeyPrefix = "gameUserDefaultAutoAddItemStartTimeKey_";
const char* const kAutoAddIsAddingKeyPrefix = "gameUserDefaultAutoAddItemIsAddingKey_";
const char* const kItemLevelKeyPrefix = "gameUserDefaultItemLevelKey_";
const char* const kItemCountKeyPrefix = "gameUserDefaultItemCountKey_";
const char* const kLocalRankScoreKeyPrefix = "gameUserDefaultLocalRankScoreKey_";
const char* const kLocalRankTimeKeyPrefix = "gameUserDefaultLocalRankTimeKey_";
const char* const kScoreKey = "GamePlayLocalRankDataScoreKey";
const char* const kTimeKey = "GamePlayLocalRankDataTimeKey";
constexpr std::uint32_t kMaxDiamonds = 999999;
constexpr std::uint32_t kMaxCards = 99999;
constexpr std::int64_t kMaxItems = 99;
constexpr unsigned kMaxLocalRanks = 20;
// Seconds of wall-clock time that earn one refilled item, so six minutes each.
constexpr std::int64_t kRefillPeriod = 360;
// Stands in when the current rank has no row in the rank table.
constexpr std::uint32_t kDefaultRefillCap = 5;

engine::UserDefault& store() { return engine::UserDefault::getInstance(); }

std::string keyWith(const char* prefix, const std::string& id) { return prefix + id; }

std::string keyWith(const char* prefix, unsigned index) { return prefix + std::to_string(index); }

std::string decimal(std::uint32_t value) { return std::to_string(value); }

// Stored decimal strings: text that does not begin with a digit reads as 0.
std::uint32_t parseStoredUnsigned(const std::string& text) {
    // The digit test also keeps out a minus sign, which strtoull would accept: "-1" would wrap to
    // a huge number and then be clamped to UINT32_MAX.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return 0;
    unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    return value > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(value);
}

// Written with "%ld" in 64 bits, so a start past January 2038 reads back as it was. A damaged
// value is held where the tick's subtraction from the clock cannot overflow.
std::int64_t parseStoredStartTime(const std::string& text) {
    // Empty text means no start was saved, which must stay distinct from a start of 0 seconds.
    if (text.empty()) return UserDataManager::kNoAutoAddStartTime;
    constexpr long long kFarthest = INT64_MAX / 4;
    return std::clamp(std::strtoll(text.c_str(), nullptr, 10), -kFarthest, kFarthest);
}

// Counts read from the store are held to their ranges before any arithmetic sees them: the
// game never writes more, so a larger value is a damaged or edited store.
std::int32_t storedCount(std::int32_t value, std::int64_t most) {
    // The result is 0 or at most `value` itself, so the narrowing cast loses nothing even when
    // `most` is larger than INT32_MAX.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, most));
}

// Rank and levels are held to what the tables define, for the same reason: a rank past the
// last row could never rise again, a level past the last one has no row to play by.
std::uint32_t storedRank(std::uint32_t rank) {
    unsigned rows = RankTypeManager::sharedRankTypeManager()->rankTypeDataCount();
    // With an empty table `rows - 1` would wrap to UINT32_MAX and let any rank through, hence the
    // separate case.
    return rows == 0 ? 0 : std::min<std::uint32_t>(rank, rows - 1);
}

// 0 is locked; unlocking writes 1 whatever the item's lowest level, so 1 stays readable.
std::int32_t storedLevel(std::int32_t level, const ItemTypeData* item) {
    return storedCount(level, std::max<std::int64_t>(item->getMaxLevel(), 1));
}

// Reads with find because operator[] would insert the missing ID, and the save loops would then
// write a key for it.
std::int32_t lookup(const std::map<std::string, std::int32_t>& map, const std::string& id) {
    auto found = map.find(id);
    return found == map.end() ? 0 : found->second;
}

std::uint32_t nonNegative(std::int32_t value) {
    return value < 0 ? 0 : static_cast<std::uint32_t>(value);
}

std::int32_t cappedItemCount(std::int64_t count) {
    // Anything from 100 up becomes 99, while 99 itself passes unchanged.
    return static_cast<std::int32_t>(count >= 100 ? kMaxItems : count);
}

engine::Scheduler* scheduler() { return engine::Director::getInstance()->getScheduler(); }

}  // namespace

UserDataManager* UserDataManager::sharedUserDataManager() {
    return s_sharedUserData.get([] { return new UserDataManager(); },
                                [](UserDataManager* made) { made->load(); });
}

void UserDataManager::resetForTesting() { s_sharedUserData.reset(); }

UserDataManager::~UserDataManager() {
    // The scheduler holds this object as a callback target, so the tick has to be removed before
    // the object is gone.
    scheduler()->unscheduleSelector(schedule_selector(UserDataManager::userDataSchedule), this);
}

// The rank is read before the items because unlockItemWithRank, near the end, compares the two.
// Values go straight into the members rather than through the setters, which would save and post
// notifications while the record is half read.
void UserDataManager::load() {
    engine::UserDefault& settings = store();
    m_basicTeachingFinished = settings.getBoolForKey(kBasicTeachingKey, false);
    m_itemTeachingFinished = settings.getBoolForKey(kItemTeachingKey, false);
    m_timeTeachingFinished = settings.getBoolForKey(kTimeTeachingKey, false);
    m_userRank = storedRank(parseStoredUnsigned(settings.getStringForKey(kRankKey, "")));
    m_oldRankGroupIndex = parseStoredUnsigned(settings.getStringForKey(kOldRankGroupIndexKey, ""));
    m_currentRankGroupIndex =
        parseStoredUnsigned(settings.getStringForKey(kCurrentRankGroupIndexKey, ""));
    m_diamondCount =
        std::min(parseStoredUnsigned(settings.getStringForKey(kDiamondKey, "")), kMaxDiamonds);

    engine::Array* cardIDs = CardTypeManager::sharedCardTypeManager()->allCardTypeID();
    // The card table decides which stored counts are read; a stored card whose ID is no longer in
    // the table is not loaded.
    for (const auto& element : *cardIDs) {
        const std::string& id = static_cast<engine::String*>(element.get())->getString();
        m_cardCounts[id] =
            storedCount(settings.getIntegerForKey(keyWith(kCardCountKeyPrefix, id), 0), kMaxCards);
        m_cardCollected[id] = settings.getBoolForKey(keyWith(kCardUnlockKeyPrefix, id), false);
    }

    // The start is wall-clock time kept across runs, so an active refill credits the periods that
    // passed while the game was closed at its first tick.
    m_autoAddStartTime = parseStoredStartTime(
        settings.getStringForKey(keyWith(kAutoAddStartTimeKeyPrefix, kAddTimeItemID), ""));
    m_autoAdding =
        settings.getBoolForKey(keyWith(kAutoAddIsAddingKeyPrefix, kAddTimeItemID), false);

    ItemTypeManager* items = ItemTypeManager::sharedItemTypeManager();
    for (unsigned index = 0; index < items->itemTypeDataCount(); ++index) {
        ItemTypeData* item = items->itemTypeDataAtIndex(index);
        if (!item) continue;
        const std::string& id = item->getItemTypeID()->getString();
        // Zero, the default for an absent key, means locked; unlockItemWithRank below may raise it
        // to 1.
        m_itemLevels[id] =
            storedLevel(settings.getIntegerForKey(keyWith(kItemLevelKeyPrefix, id), 0), item);
        m_itemCounts[id] =
            storedCount(settings.getIntegerForKey(keyWith(kItemCountKeyPrefix, id), 0), kMaxItems);
    }

    for (unsigned index = 0; index < kMaxLocalRanks; ++index) {
        std::string score = settings.getStringForKey(keyWith(kLocalRankScoreKeyPrefix, index), "");
        std::string time = settings.getStringForKey(keyWith(kLocalRankTimeKeyPrefix, index), "");
        // An entry needs both score and time. Slots lacking either are skipped and later entries
        // move up, so the list in memory has no gaps.
        if (score.empty() || time.empty()) continue;
        engine::Dictionary* entry = engine::Dictionary::create();
        entry->setObject(engine::String::create(score), kScoreKey);
        entry->setObject(engine::String::create(time), kTimeKey);
        m_localRanking.emplace_back(entry);
    }

    // Grants items whose unlock rank is already met but whose stored level is 0. On an empty store
    // these are the rank 0 items, and newItemUnlocked stays as it was.
    unlockItemWithRank();
    // Writes the limited values back, so the store agrees with memory from here on.
    saveAllUserData();
    // Ticks every 0.1 seconds; userDataSchedule returns at once while no refill is running.
    scheduler()->scheduleSelector(schedule_selector(UserDataManager::userDataSchedule), this, 0.1f,
                                  engine::kRepeatForever, 0, false);
}

// ---------------------------------------------------------------- tutorials

void UserDataManager::finishBasicTeaching() {
    m_basicTeachingFinished = true;
    saveUserTeachingData();
}

void UserDataManager::finishItemTeaching() {
    m_itemTeachingFinished = true;
    saveUserTeachingData();
}

void UserDataManager::finishTimeTeaching() {
    m_timeTeachingFinished = true;
    saveUserTeachingData();
}

// ---------------------------------------------------------------- rank

void UserDataManager::setUserRank(std::uint32_t rank) {
    // Rank can only rise here. A rank that has no row, or is not above the current one, changes
    // nothing, though the save below still runs.
    RankTypeData* row = RankTypeManager::sharedRankTypeManager()->rankTypeDataAtIndex(rank);
    if (row && rank > m_userRank) {
        m_userRank = rank;
        newRankReached = true;
        // The old group index is left alone, so the two indexes can differ until
        // setOldRankGroupIndex is called.
        m_currentRankGroupIndex = row->getRankGroupIndex();
        // Both calls read m_userRank, so they must come after it has been raised.
        unlockItemWithRank();
        refreshAddTimeItemAutoAddStatus();  // the refill cap may have risen
    }
    saveUserRank();
}

void UserDataManager::setOldRankGroupIndex(std::uint32_t index) {
    m_oldRankGroupIndex = index;
    saveUserRank();
}

engine::String* UserDataManager::getMapTypeID() const {
    RankTypeData* row = RankTypeManager::sharedRankTypeManager()->rankTypeDataAtIndex(m_userRank);
    // Callers get a usable ID even when the rank has no row or its row names no map.
    if (row && row->getMapTypeID()) return row->getMapTypeID();
    return engine::String::create("1");
}

std::uint32_t UserDataManager::getAddTimeItemAutoAddMaxCount() const {
    RankTypeData* row = RankTypeManager::sharedRankTypeManager()->rankTypeDataAtIndex(m_userRank);
    return row ? row->getAddTimeItemAutoAddMax() : kDefaultRefillCap;
}

// ---------------------------------------------------------------- diamonds

void UserDataManager::postDiamondChange() {
    // Callers change and save the count first, so an observer that reads it back sees the new
    // value.
    engine::NotificationCenter::getInstance()->postNotification(kDiamondDidChange);
}

void UserDataManager::addDiamond(std::uint32_t count) {
    // The sum is taken in 64 bits so that a large `count` cannot wrap past the limit: 999990 plus
    // 20 gives 1000010, which is held to 999999.
    m_diamondCount = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{m_diamondCount} + count, kMaxDiamonds));
    saveUserDiamond();
    postDiamondChange();
}

bool UserDataManager::useDiamond(std::uint32_t count) {
    // A refusal changes, saves and posts nothing. A `count` of 0 passes and still posts.
    if (m_diamondCount < count) return false;
    m_diamondCount -= count;
    saveUserDiamond();
    postDiamondChange();
    return true;
}

void UserDataManager::setDiamondCount(std::uint32_t count) {
    m_diamondCount = std::min(count, kMaxDiamonds);
    saveUserDiamond();
    postDiamondChange();
}

// ---------------------------------------------------------------- cards

std::uint32_t UserDataManager::cardHoldCountWithTypeID(const TypeID& typeID) const {
    const std::string& id = typeID.str();
    return nonNegative(lookup(m_cardCounts, id));
}

bool UserDataManager::isCardCollectedWithTypeID(const TypeID& typeID) const {
    const std::string& id = typeID.str();
    auto found = m_cardCollected.find(id);
    return found != m_cardCollected.end() && found->second;
}

void UserDataManager::setCardCollectedWithTypeID(const TypeID& typeID, bool collected) {
    const std::string& id = typeID.str();
    // Clearing the flag leaves the held count in place, but the count can then be neither changed
    // nor spent until the card is collected again.
    m_cardCollected[id] = collected;
    saveUserCardData();
}

void UserDataManager::addCardHoldCountWithTypeID(const TypeID& typeID, std::uint32_t count) {
    const std::string& id = typeID.str();
    // Cards not yet collected cannot gain copies: the added count is dropped without any signal to
    // the caller.
    if (isCardCollectedWithTypeID(id)) {
        std::uint64_t held = std::uint64_t{cardHoldCountWithTypeID(id)} + count;
        m_cardCounts[id] = static_cast<std::int32_t>(std::min<std::uint64_t>(held, kMaxCards));
    }
    saveUserCardData();
}

bool UserDataManager::useCardHoldCountWithTypeID(const TypeID& typeID, std::uint32_t count) {
    const std::string& id = typeID.str();
    std::uint32_t held = cardHoldCountWithTypeID(id);
    // Fails for an uncollected card even when `count` is 0. Checking `held < count` first also
    // keeps the subtraction below from wrapping.
    if (!isCardCollectedWithTypeID(id) || held < count) return false;
    m_cardCounts[id] = static_cast<std::int32_t>(held - count);
    saveUserCardData();
    return true;
}

void UserDataManager::setCardHoldCountWithTypeID(const TypeID& typeID, std::uint32_t count) {
    const std::string& id = typeID.str();
    // As with adding, the new count is ignored for a card that is not collected.
    if (isCardCollectedWithTypeID(id)) {
        m_cardCounts[id] = static_cast<std::int32_t>(std::min(count, kMaxCards));
    }
    saveUserCardData();
}

// ---------------------------------------------------------------- items

std::uint32_t UserDataManager::itemLevelWithItemTypeID(const TypeID& typeID) const {
    const std::string& id = typeID.str();
    // Returns 0 both for a locked item and for an ID that is not in the map.
    return nonNegative(lookup(m_itemLevels, id));
}

bool UserDataManager::isItemUnlock(const TypeID& typeID) const {
    const std::string& id = typeID.str();
    auto found = m_itemLevels.find(id);
    return found != m_itemLevels.end() && found->second != 0;
}

void UserDataManager::unlockItem(const TypeID& typeID) {
    const std::string& id = typeID.str();
    // Sets the level without looking at the old one, so an upgraded item would fall back to 1.
    // Check isItemUnlock first, as unlockItemWithRank does.
    m_itemLevels[id] = 1;
    saveUserItemData();
}

void UserDataManager::upgradeItem(const TypeID& typeID, int delta) {
    const std::string& id = typeID.str();
    ItemTypeData* item = ItemTypeManager::sharedItemTypeManager()->itemTypeDataByID(id);
    // Locked items are not upgraded, because a level above 0 would unlock them and bypass the rank
    // requirement.
    if (item && isItemUnlock(id)) {
        // Adding in 64 bits keeps a large `delta` from overflowing before the limits apply. With a
        // maximum of 5, level 4 plus 3 gives 7 and ends at 5; a negative `delta` stops at the
        // minimum level.
        std::int64_t level = std::int64_t{lookup(m_itemLevels, id)} + delta;
        if (level < item->getMinLevel()) {
            level = item->getMinLevel();
        } else if (level > item->getMaxLevel()) {
            level = item->getMaxLevel();
        }
        m_itemLevels[id] = static_cast<std::int32_t>(std::min<std::int64_t>(level, INT32_MAX));
    }
    saveUserItemData();
}

void UserDataManager::unlockItemWithRank() {
    ItemTypeManager* items = ItemTypeManager::sharedItemTypeManager();
    for (unsigned index = 0; index < items->itemTypeDataCount(); ++index) {
        ItemTypeData* item = items->itemTypeDataAtIndex(index);
        if (!item) continue;
        const std::string& id = item->getItemTypeID()->getString();
        // Skipping unlocked items protects their levels, since unlockItem would reset them to 1.
        if (isItemUnlock(id) || item->getUnlockRank() > m_userRank) continue;
        unlockItem(id);
        // Items granted at rank 0 belong to the starting set and are not announced as new.
        if (m_userRank != 0) newItemUnlocked = true;
    }
    saveUserItemData();
}

// Changes no level. It raises newItemUnlocked when the player's rank is enough to upgrade the
// first item, in table order, that is unlocked and still below its maximum level.
void UserDataManager::unlockItemUpgradeWithRank() {
    ItemTypeManager* items = ItemTypeManager::sharedItemTypeManager();
    for (unsigned index = 0; index < items->itemTypeDataCount(); ++index) {
        ItemTypeData* item = items->itemTypeDataAtIndex(index);
        if (!item) continue;
        const std::string& id = item->getItemTypeID()->getString();
        std::uint32_t level = itemLevelWithItemTypeID(id);
        if (!isItemUnlock(id) || level < item->getMinLevel() || level >= item->getMaxLevel()) {
            continue;
        }
        // Only the first upgradable item is judged.
        ItemLevelData* row = item->getItemLevelDataForLevel(level);
        // Example: if the first such item needs rank 8 and the player is at rank 6, the flag stays
        // as it was, even if a later item needs only rank 3.
        if (row && m_userRank != 0 && m_userRank >= row->getRankNeed()) newItemUnlocked = true;
        return;
    }
}

std::uint32_t UserDataManager::itemCount(const TypeID& typeID) const {
    const std::string& id = typeID.str();
    return nonNegative(lookup(m_itemCounts, id));
}

void UserDataManager::addItem(const TypeID& typeID, std::uint32_t count) {
    const std::string& id = typeID.str();
    // Widened before adding, then capped: 95 plus 10 gives 105, stored as 99.
    m_itemCounts[id] = cappedItemCount(std::int64_t{itemCount(id)} + count);
    // Must follow the count change, because the refresh reads the new count to decide whether the
    // refill runs.
    if (id == kAddTimeItemID) refreshAddTimeItemAutoAddStatus();
    saveUserItemData();
    postItemCountChange();
}

bool UserDataManager::useItem(const TypeID& typeID, std::uint32_t count) {
    const std::string& id = typeID.str();
    std::uint32_t held = itemCount(id);
    // Too few items refuses the whole request; nothing is partly spent.
    if (held < count) return false;
    m_itemCounts[id] = static_cast<std::int32_t>(held - count);
    // With a cap of 5, going from 5 to 4 starts the refill clock now. Going on from 4 to 3 leaves
    // the running clock untouched, so time already served is kept.
    if (id == kAddTimeItemID) refreshAddTimeItemAutoAddStatus();
    saveUserItemData();
    postItemCountChange();
    return true;
}

void UserDataManager::setItemCount(const TypeID& typeID, std::uint32_t count) {
    const std::string& id = typeID.str();
    m_itemCounts[id] = cappedItemCount(count);
    if (id == kAddTimeItemID) refreshAddTimeItemAutoAddStatus();
    saveUserItemData();
    postItemCountChange();
}

void UserDataManager::postItemCountChange() {
    // Carries no item ID, so observers have to read back the counts they show.
    engine::NotificationCenter::getInstance()->postNotification(kItemCountDidChange);
}

// ---------------------------------------------------------------- refill

void UserDataManager::refreshAddTimeItemAutoAddStatus() {
    std::uint32_t count = itemCount(kAddTimeItemID);
    std::uint32_t cap = getAddTimeItemAutoAddMaxCount();
    if (count < cap) {
        // Only a refill that was idle gets a new start time; resetting a running one would discard
        // the time already waited.
        if (!m_autoAdding) {
            m_autoAddStartTime = currentWallClockSeconds();
            m_autoAdding = true;
        }
        // Undoes the pause set when the count last reached the cap; without it the tick would not
        // come back to add items.
        scheduler()->resumeTarget(this);
    } else {
        // Reaching the cap drops any partly served period, so the next refill begins with a full
        // wait.
        m_autoAddStartTime = kNoAutoAddStartTime;
        m_autoAdding = false;
        scheduler()->pauseTarget(this);
    }
    saveUserItemData();
}

// Credits all whole periods since the start at once, so a late tick or a long absence loses none
// below the cap. Example: count 2, cap 5 and 800 seconds elapsed give 2 periods, so the count
// becomes 4 and the start moves to 80 seconds ago.
void UserDataManager::userDataSchedule(float) {
    if (!m_autoAdding) return;
    std::int64_t now = currentWallClockSeconds();
    std::int64_t elapsed = now - m_autoAddStartTime;
    // Waits until a full 360 seconds have passed. A clock set back makes `elapsed` negative, which
    // also ends here and adds nothing.
    if (elapsed <= kRefillPeriod - 1) return;
    std::int64_t periods = elapsed / kRefillPeriod;
    std::uint32_t cap = getAddTimeItemAutoAddMaxCount();
    std::uint32_t count = itemCount(kAddTimeItemID);
    // Example: count 7 with cap 5 wraps to 4294967294, so `updated` is 7 plus the periods. That is
    // above the cap, the count stays 7, and the stop branch below runs.
    std::uint32_t room = cap - count;  // wraps when above the cap; the check below then holds
    std::int64_t updated = std::int64_t{count} + std::min<std::int64_t>(periods, room);
    if (updated > kMaxItems) updated = kMaxItems;
    if (updated <= cap) m_itemCounts[kAddTimeItemID] = static_cast<std::int32_t>(updated);
    // Reads the count again because the line above may have left it unchanged.
    if (itemCount(kAddTimeItemID) >= cap) {
        m_autoAddStartTime = kNoAutoAddStartTime;
        m_autoAdding = false;
        scheduler()->pauseTarget(this);
    } else {
        // The part of a period already served carries over.
        m_autoAddStartTime = now - elapsed % kRefillPeriod;
    }
    // Reached only when at least one period has ended, so the store is not written on every tick.
    saveUserItemData();
    postItemCountChange();
}

// ---------------------------------------------------------------- local ranking

std::uint32_t UserDataManager::localRankScoreAtIndex(unsigned index) const {
    // An index past the end reads as score 0, not as an error.
    if (index >= m_localRanking.size()) return 0;
    const engine::String* score = m_localRanking[index]->stringForKey(kScoreKey);
    return score ? parseStoredUnsigned(score->getString()) : 0;
}

engine::String* UserDataManager::localRankDescriptionAtIndex(unsigned index) const {
    if (index < m_localRanking.size()) {
        // The description is looked up from the score each time, so it follows the current rank
        // table and is not stored with the entry.
        RankTypeData* row = RankTypeManager::sharedRankTypeManager()->rankTypeDataWithScore(
            localRankScoreAtIndex(index));
        if (row && row->getRankDescription()) return row->getRankDescription();
    }
    return engine::String::create("");
}

engine::String* UserDataManager::localRankTimeAtIndex(unsigned index) const {
    if (index < m_localRanking.size()) {
        if (auto* time = m_localRanking[index]->valueForKey<engine::String>(kTimeKey)) return time;
    }
    return engine::String::create("");
}

void UserDataManager::addLocalRankWithScore(std::uint32_t score) {
    GamePlayDate today = currentGamePlayDate();
    char date[48];
    // Parts are not zero-padded, as in 2024-3-7. Three ints of up to 11 characters, two dashes and
    // the terminator take at most 36 bytes, so the buffer is large enough.
    std::snprintf(date, sizeof date, "%d-%d-%d", today.year, today.month, today.day);
    engine::Dictionary* entry = engine::Dictionary::create();
    entry->setObject(engine::String::create(decimal(score)), kScoreKey);
    entry->setObject(engine::String::create(date), kTimeKey);

    auto position = m_localRanking.end();
    for (unsigned index = 0; index < m_localRanking.size(); ++index) {
        // The strict comparison puts a tie behind the older entry. Adding 700 to 900, 700, 500
        // stops at 500 and inserts before it; a score lower than all others goes to the end.
        if (localRankScoreAtIndex(index) < score) {
            position = m_localRanking.begin() + index;
            break;
        }
    }
    m_localRanking.insert(position, engine::Ref<engine::Dictionary>(entry));
    // Trimming after the insert drops the lowest entry. When the list is full and the new score
    // ranks last, that is the new entry itself.
    if (m_localRanking.size() > kMaxLocalRanks) m_localRanking.resize(kMaxLocalRanks);
    saveUserLocalRankData();
}

// ---------------------------------------------------------------- saving

void UserDataManager::saveUserTeachingData() {
    store().setBoolForKey(kBasicTeachingKey, m_basicTeachingFinished);
    store().setBoolForKey(kItemTeachingKey, m_itemTeachingFinished);
    store().setBoolForKey(kTimeTeachingKey, m_timeTeachingFinished);
}

void UserDataManager::saveUserRank() {
    // Written as decimal text, the form parseStoredUnsigned reads in load().
    store().setStringForKey(kRankKey, decimal(m_userRank));
    store().setStringForKey(kOldRankGroupIndexKey, decimal(m_oldRankGroupIndex));
    store().setStringForKey(kCurrentRankGroupIndexKey, decimal(m_currentRankGroupIndex));
}

void UserDataManager::saveUserDiamond() {
    store().setStringForKey(kDiamondKey, decimal(m_diamondCount));
}

void UserDataManager::saveUserCardData() {
    // Writes the whole card section on each call, so the cost of one card change grows with the
    // size of the card table.
    for (const auto& [id, count] : m_cardCounts) {
        store().setIntegerForKey(keyWith(kCardCountKeyPrefix, id), count);
    }
    for (const auto& [id, collected] : m_cardCollected) {
        store().setBoolForKey(keyWith(kCardUnlockKeyPrefix, id), collected);
    }
}

void UserDataManager::saveUserItemData() {
    // The start time and the running flag are saved with the counts, because the next start needs
    // all three to resume the refill.
    store().setStringForKey(keyWith(kAutoAddStartTimeKeyPrefix, kAddTimeItemID),
                            std::to_string(m_autoAddStartTime));
    store().setBoolForKey(keyWith(kAutoAddIsAddingKeyPrefix, kAddTimeItemID), m_autoAdding);
    for (const auto& [id, level] : m_itemLevels) {
        store().setIntegerForKey(keyWith(kItemLevelKeyPrefix, id), level);
    }
    for (const auto& [id, count] : m_itemCounts) {
        store().setIntegerForKey(keyWith(kItemCountKeyPrefix, id), count);
    }
}

void UserDataManager::saveUserLocalRankData() {
    // The slot number is the position in the list, so one insert shifts later entries and all
    // slots are rewritten.
    for (unsigned index = 0; index < m_localRanking.size(); ++index) {
        const engine::Dictionary* entry = m_localRanking[index];
        const engine::String* score = entry->stringForKey(kScoreKey);
        const engine::String* time = entry->stringForKey(kTimeKey);
        store().setStringForKey(keyWith(kLocalRankScoreKeyPrefix, index),
                                score ? score->getString() : "");
        store().setStringForKey(keyWith(kLocalRankTimeKeyPrefix, index),
                                time ? time->getString() : "");
    }
    // A damaged store can leave an entry behind the list's end (a slot that read empty
    // shifts the rest down); blank it, or it would come back as a duplicate at the next start.
    for (unsigned index = static_cast<unsigned>(m_localRanking.size()); index < kMaxLocalRanks;
         ++index) {
        std::string scoreKey = keyWith(kLocalRankScoreKeyPrefix, index);
        std::string timeKey = keyWith(kLocalRankTimeKeyPrefix, index);
        // Slots that are already blank are skipped to avoid needless writes.
        if (store().getStringForKey(scoreKey, "").empty() &&
            store().getStringForKey(timeKey, "").empty()) {
            continue;
        }
        store().setStringForKey(scoreKey, "");
        store().setStringForKey(timeKey, "");
    }
}

void UserDataManager::saveAllUserData() {
    saveUserTeachingData();
    saveUserRank();
    saveUserDiamond();
    saveUserCardData();
    saveUserItemData();
    saveUserLocalRankData();
}

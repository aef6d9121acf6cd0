#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "TypeID.h"
#include "engine/base/Boxes.h"
#include "engine/base/Dictionary.h"

/// The player's progress: tutorial flags, rank and rank groups, diamonds, cards, item levels
/// and counts, the refill of the add-time item "2001" and the local ranking of the best 20
/// rounds. Every value is mirrored in memory and each change is written straight through to
/// the settings store (which the engine flushes); a process-wide singleton. Main thread only.
class UserDataManager : public engine::Object {
public:
    /// The record; the first call creates it (the item and card tables must be loadable).
    static UserDataManager* sharedUserDataManager();
    /// Test-only: unschedules and drops the singleton, so the next call reads the store again.
    static void resetForTesting();
    ~UserDataManager() override;

    /// Set when a rank rise unlocks an item; read and cleared by the score screen.
    bool newItemUnlocked = false;
    /// Set when setUserRank raises the rank; read and cleared by the score screen.
    bool newRankReached = false;

    // -- Settings and tutorials
    bool isPlayMusic() const { return m_playMusic; }
    bool isPlaySound() const { return m_playSound; }
    /// Test-only: both switches are always on in the game.
    void setPlaySwitchesForTesting(bool music, bool sound) {
        m_playMusic = music;
        m_playSound = sound;
    }
    bool isBasicTeachingFinished() const { return m_basicTeachingFinished; }
    bool isItemTeachingFinished() const { return m_itemTeachingFinished; }
    bool isTimeTeachingFinished() const { return m_timeTeachingFinished; }
    void finishBasicTeaching();
    void finishItemTeaching();
    void finishTimeTeaching();

    // -- Rank
    std::uint32_t getUserRank() const { return m_userRank; }
    /// Raises the rank to `rank` when the rank table has that row and it is higher; saves
    /// the rank keys in every case.
    void setUserRank(std::uint32_t rank);
    std::uint32_t getOldRankGroupIndex() const { return m_oldRankGroupIndex; }
    void setOldRankGroupIndex(std::uint32_t index);
    std::uint32_t getCurrentRankGroupIndex() const { return m_currentRankGroupIndex; }
    /// Map of the rank row at the user rank; "1" without such a row (autoreleased or owned
    /// by the table).
    engine::String* getMapTypeID() const;
    /// Refill cap of the add-time item at the user rank; 5 without such a row.
    std::uint32_t getAddTimeItemAutoAddMaxCount() const;

    // -- Diamonds; every change posts kDiamondDidChange after saving.
    std::uint32_t getDiamondCount() const { return m_diamondCount; }
    void addDiamond(std::uint32_t count);
    /// False and no change when fewer than `count` are held.
    bool useDiamond(std::uint32_t count);
    void setDiamondCount(std::uint32_t count);

    // -- Cards
    std::uint32_t cardHoldCountWithTypeID(const TypeID& id) const;
    bool isCardCollectedWithTypeID(const TypeID& id) const;
    void setCardCollectedWithTypeID(const TypeID& id, bool collected);
    /// Adds only to a collected card (capped at 99999); saves in every case.
    void addCardHoldCountWithTypeID(const TypeID& id, std::uint32_t count);
    /// False and no change when the card is not collected or fewer than `count` are held.
    bool useCardHoldCountWithTypeID(const TypeID& id, std::uint32_t count);
    /// Sets only a collected card's count (capped at 99999); saves in every case.
    void setCardHoldCountWithTypeID(const TypeID& id, std::uint32_t count);

    // -- Items
    std::uint32_t itemLevelWithItemTypeID(const TypeID& id) const;
    bool isItemUnlock(const TypeID& id) const;
    /// Level 1, whatever the item's minimum level.
    void unlockItem(const TypeID& id);
    /// Moves an unlocked, known item's level by `delta`, held within min … max level.
    void upgradeItem(const TypeID& id, int delta);
    void unlockItemWithRank();
    void unlockItemUpgradeWithRank();
    /// Posted after every change of an item count, the refill's included.
    static constexpr const char* kItemCountDidChange = "GameApplicationPlayerItemDidChange";
    static constexpr const char* kDiamondDidChange = "GameApplicationPlayerDiamondDidChange";
    std::uint32_t itemCount(const TypeID& id) const;
    /// Count + `count`; a sum of 100 or more becomes 99.
    void addItem(const TypeID& id, std::uint32_t count);
    /// False and no change when fewer than `count` are held.
    bool useItem(const TypeID& id, std::uint32_t count);
    void setItemCount(const TypeID& id, std::uint32_t count);

    // -- Refill of the add-time item: one arrives every 360 s of wall-clock time.
    /// Wall-clock seconds at which the current refill period began; 2147483647 when none runs.
    /// Whether one runs is isInAddTimeItemAutoAddStatus, never this value: a period that began
    /// in 2038 or later starts at or past 2147483647.
    std::int64_t getAddTimeItemAutoAddStartTime() const { return m_autoAddStartTime; }
    bool isInAddTimeItemAutoAddStatus() const { return m_autoAdding; }
    void refreshAddTimeItemAutoAddStatus();
    /// The refill tick, scheduled every 0.1 s for the life of the record.
    void userDataSchedule(float dt);

    // -- Local ranking, best first, at most 20 entries
    unsigned localRankCount() const { return static_cast<unsigned>(m_localRanking.size()); }
    /// 0 when `index` is out of range.
    std::uint32_t localRankScoreAtIndex(unsigned index) const;
    /// Title of the rank the entry's score reaches; empty when none.
    engine::String* localRankDescriptionAtIndex(unsigned index) const;
    /// The entry's date ("2014-3-7"); empty when `index` is out of range.
    engine::String* localRankTimeAtIndex(unsigned index) const;
    /// Enters a round's score dated today; equal scores keep the older entry first.
    void addLocalRankWithScore(std::uint32_t score);

    // -- Saving: each writes one group of keys from memory; none flushes the store.
    void saveUserTeachingData();
    void saveUserRank();
    void saveUserDiamond();
    void saveUserCardData();
    void saveUserItemData();
    void saveUserLocalRankData();
    void saveAllUserData();

    static constexpr std::int64_t kNoAutoAddStartTime = 2147483647;

private:
    UserDataManager() = default;
    void load();
    void postDiamondChange();
    void postItemCountChange();

    bool m_playMusic = true;
    bool m_playSound = true;
    bool m_basicTeachingFinished = false;
    bool m_itemTeachingFinished = false;
    bool m_timeTeachingFinished = false;
    std::uint32_t m_userRank = 0;
    std::uint32_t m_oldRankGroupIndex = 0;
    std::uint32_t m_currentRankGroupIndex = 0;
    std::uint32_t m_diamondCount = 0;
    std::int64_t m_autoAddStartTime = kNoAutoAddStartTime;
    bool m_autoAdding = false;
    std::map<std::string, std::int32_t> m_cardCounts;
    std::map<std::string, bool> m_cardCollected;
    std::map<std::string, std::int32_t> m_itemLevels;
    std::map<std::string, std::int32_t> m_itemCounts;
    /// Entries of two strings under "GamePlayLocalRankDataScoreKey" and
    /// "GamePlayLocalRankDataTimeKey".
    std::vector<engine::Ref<engine::Dictionary>> m_localRanking;
};

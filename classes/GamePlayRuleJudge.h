#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CarrotGenerateRuleGroupData.h"
#include "GamePlayTime.h"
#include "GameTypes.h"
#include "engine/base/Ref.h"

/// The moment a rule is judged at; some rule types read differently at each.
enum class GamePlayRuleMoment { PullOut, Tick, End };

/// What the rules read: the round's counters after the event being judged.
struct GamePlayRuleCounters {
    std::uint32_t seedlingStreak = 0;
    std::uint32_t combo = 0;
    std::uint32_t witherStreak = 0;
    std::uint32_t maxSeedlingStreak = 0;
    std::uint32_t maxCombo = 0;
    std::uint32_t maxWitherStreak = 0;
    std::uint32_t powerCount = 0;
    std::uint32_t timeCarrotCount = 0;
    std::string lastPulledCarrotTypeID;  ///< empty for none
    float remainingTime = 0;
    bool firedPower = false;  ///< this pull-out fired a power effect
    bool addedTime = false;   ///< this pull-out fired an add-time effect
};

/// The generation rule groups of one round: sorts the groups of the time of day into pull,
/// time and end groups (or the ordinary seedling) by their date rules, judges them at the three
/// moments, and keeps the queue of special seedlings that passing groups ask for.
class GamePlayRuleJudge {
public:
    static constexpr const char* kDefaultSeedlingTypeID = "默认值";

    /// Sorts `groups` (in their table order) for a round played on `today`.
    void setUpGroups(const std::vector<CarrotGenerateRuleGroupData*>& groups,
                     const GamePlayDate& today);
    /// The same with the groups of the generation table for `timeType`.
    void setUpGroups(GamePlayTimeType timeType, const GamePlayDate& today);

    /// Whether one rule holds at `moment`. `intervalTime` is the group's elapsed interval
    /// time (ticks only), updated as the interval rule runs.
    static bool isRuleHold(const CarrotGenerateRuleData* rule, GamePlayRuleMoment moment,
                           const GamePlayRuleCounters& counters, float dt = 0,
                           float* intervalTime = nullptr);
    /// Whether a rule of type 6 (from) or 7 (until) with `value` allows `today`.
    static bool isDateHold(CarrotGenerateRuleType type, int value, const GamePlayDate& today);

    /// Judges the pull groups; queues the seedlings of those that pass.
    void judgePullGroups(const GamePlayRuleCounters& counters);
    /// Judges the time groups after a tick of `dt` seconds; queues those that pass.
    void judgeTimeGroups(const GamePlayRuleCounters& counters, float dt);
    /// Judges the end groups; returns the seedling IDs of those that pass (nothing queued).
    std::vector<std::string> judgeEndGroups(const GamePlayRuleCounters& counters) const;

    /// Appends `seedlingTypeID` to the special queue unless it is already waiting.
    void queueSeedling(const std::string& seedlingTypeID);
    bool hasQueuedSeedling() const { return !m_queue.empty(); }
    const std::string& frontQueuedSeedling() const { return m_queue.front(); }
    void popQueuedSeedling();

    const std::string& getOrdinarySeedlingTypeID() const { return m_ordinarySeedlingTypeID; }
    const std::vector<std::string>& getQueuedSeedlings() const { return m_queue; }
    const std::vector<engine::Ref<CarrotGenerateRuleGroupData>>& getPullGroups() const {
        return m_pullGroups;
    }
    const std::vector<std::pair<engine::Ref<CarrotGenerateRuleGroupData>, float>>& getTimeGroups()
        const {
        return m_timeGroups;
    }
    const std::vector<engine::Ref<CarrotGenerateRuleGroupData>>& getEndGroups() const {
        return m_endGroups;
    }

private:
    static bool isGroupPass(const CarrotGenerateRuleGroupData* group, GamePlayRuleMoment moment,
                            const GamePlayRuleCounters& counters, float dt = 0,
                            float* intervalTime = nullptr);

    std::string m_ordinarySeedlingTypeID = kDefaultSeedlingTypeID;
    std::vector<engine::Ref<CarrotGenerateRuleGroupData>> m_pullGroups;
    std::vector<std::pair<engine::Ref<CarrotGenerateRuleGroupData>, float>> m_timeGroups;
    std::vector<engine::Ref<CarrotGenerateRuleGroupData>> m_endGroups;
    std::vector<std::string> m_queue;
};

/*
 * Decides which special seedlings a round should grow. Set-up resolves the date rules once and
 * splits the groups into three lists, and each list is then judged at its own moment against a
 * snapshot of the round's counters. Passing pull and time groups feed one shared queue, which is
 * emptied from the front, while passing end groups are returned directly. Set-up must run first,
 * as it also clears the queue and restarts the interval times.
 */
#include "GamePlayRuleJudge.h"

#include <algorithm>
#include <cmath>

#include "CarrotGenerateRuleManager.h"
#include "engine/base/Array.h"

namespace {

// The empty string is static so that the returned reference stays valid after the call when there
// is no value.
const std::string& textOf(const engine::String* value) {
    static const std::string empty;
    return value ? value->getString() : empty;
}

int intOf(const engine::String* value) { return value ? value->intValue() : 0; }
float floatOf(const engine::String* value) { return value ? value->floatValue() : 0; }

// A counter rule of value n: the counter is not 0 and divides by n. A value that is not
// positive would divide by zero or wrap; such a rule never holds.
bool isCounterHold(std::uint32_t counter, int n) {
    return n > 0 && counter != 0 && counter % static_cast<std::uint32_t>(n) == 0;
}

// Compared in 64 bits so that a negative value stays negative: as an unsigned number −1 would
// become 4294967295 and no counter would reach it. A missing value reads as 0, which every counter
// meets.
bool atLeast(std::uint32_t counter, const engine::String* value) {
    return static_cast<std::int64_t>(counter) >= intOf(value);
}

}  // namespace

bool GamePlayRuleJudge::isDateHold(CarrotGenerateRuleType type, int value,
                                   const GamePlayDate& today) {
    const double v = value;
    // The value packs a date as decimal digits: 20240315 gives year 2024, month 3 and day 15. A
    // part left at zero is open, so 315 means month 3 and day 15 with no year set.
    int yyyy = static_cast<int>(std::floor(v * 0.0001));
    int mm = static_cast<int>(std::fmod(std::floor(v * 0.01), 100.0));
    int dd = static_cast<int>(std::fmod(v, 100.0));
    if (type == CarrotGenerateRuleTypeDateFrom)
        return today.year >= yyyy && today.month >= mm && today.day >= dd;
    // A lower bound of zero already lets every date through, but an upper bound of zero would let
    // none through. Open parts are therefore raised above any real year, month or day.
    if (yyyy <= 0) yyyy = 10000;
    if (mm <= 0) mm = 100;
    if (dd <= 0) dd = 100;
    return today.year <= yyyy && today.month <= mm && today.day <= dd;
}

void GamePlayRuleJudge::setUpGroups(const std::vector<CarrotGenerateRuleGroupData*>& groups,
                                    const GamePlayDate& today) {
    m_ordinarySeedlingTypeID = kDefaultSeedlingTypeID;
    m_pullGroups.clear();
    m_timeGroups.clear();
    m_endGroups.clear();
    m_queue.clear();
    for (CarrotGenerateRuleGroupData* group : groups) {
        if (!group) continue;
        bool datesHold = true;
        bool timed = false;
        bool atEnd = false;
        bool ordinary = false;
        // A default rule ends the scan at once: its group only names the ordinary seedling and
        // joins no list, whatever its other rules say. If several groups have one, the last in
        // table order wins.
        for (unsigned i = 0; i < group->carrotGenerateRuleCount() && !ordinary; ++i) {
            const CarrotGenerateRuleData* rule = group->getCarrotGenerateRuleAtIndex(i);
            switch (rule->getCarrotGenerateRuleType()) {
                case CarrotGenerateRuleTypeDefault:
                    m_ordinarySeedlingTypeID = textOf(group->getCarrotSeedlingTypeID());
                    ordinary = true;
                    break;
                case CarrotGenerateRuleTypeDateFrom:
                case CarrotGenerateRuleTypeDateUntil:
                    // Once one date rule has failed, later ones cannot bring the group back.
                    if (datesHold)
                        datesHold = isDateHold(rule->getCarrotGenerateRuleType(),
                                               intOf(rule->getCarrotGenerateRuleValue()), today);
                    break;
                case CarrotGenerateRuleTypeInterval: timed = true; break;
                case CarrotGenerateRuleTypeRoundEnd: atEnd = true; break;
                default: break;
            }
        }
        if (ordinary || !datesHold) continue;
        // Round end takes precedence over an interval, so a group with both kinds of rule is
        // judged only at the end. A group with neither is judged at pull-outs.
        if (atEnd)
            m_endGroups.emplace_back(group);
        else if (timed)
            m_timeGroups.emplace_back(group, 0.0f);
        else
            m_pullGroups.emplace_back(group);
    }
}

void GamePlayRuleJudge::setUpGroups(GamePlayTimeType timeType, const GamePlayDate& today) {
    CarrotGenerateRuleManager* manager =
        CarrotGenerateRuleManager::sharedCarrotGenerateRuleManager();
    engine::Array* ids = nullptr;
    switch (timeType) {
        case GamePlayTimeTypeMorning: ids = manager->allMorningGenerateRuleGroupTypeIDs(); break;
        case GamePlayTimeTypeEvening: ids = manager->allEveningGenerateRuleGroupTypeIDs(); break;
        // Any time type other than morning and evening reads the night table, both here and in the
        // lookup below.
        default: ids = manager->allNightGenerateRuleGroupTypeIDs(); break;
    }
    std::vector<CarrotGenerateRuleGroupData*> groups;
    for (unsigned i = 0; ids && i < ids->count(); ++i) {
        const std::string& id = textOf(ids->at<engine::String>(i));
        switch (timeType) {
            case GamePlayTimeTypeMorning:
                groups.push_back(manager->morningGenerateRuleGroupDataByID(id));
                break;
            case GamePlayTimeTypeEvening:
                groups.push_back(manager->eveningGenerateRuleGroupDataByID(id));
                break;
            default: groups.push_back(manager->nightGenerateRuleGroupDataByID(id)); break;
        }
    }
    setUpGroups(groups, today);
}

bool GamePlayRuleJudge::isRuleHold(const CarrotGenerateRuleData* rule, GamePlayRuleMoment moment,
                                   const GamePlayRuleCounters& counters, float dt,
                                   float* intervalTime) {
    const engine::String* value = rule->getCarrotGenerateRuleValue();
    const bool atEnd = moment == GamePlayRuleMoment::End;
    switch (rule->getCarrotGenerateRuleType()) {
        case CarrotGenerateRuleTypeSeedlingStreak:
            // During play a streak rule fires on multiples, at the end on a threshold: with value
            // 3, a running streak of 3 or 6 holds but 4 does not, while a longest streak of 4
            // holds at the end.
            return atEnd ? atLeast(counters.maxSeedlingStreak, value)
                         : isCounterHold(counters.seedlingStreak, intOf(value));
        case CarrotGenerateRuleTypeCombo:
            return atEnd ? atLeast(counters.maxCombo, value)
                         : isCounterHold(counters.combo, intOf(value));
        case CarrotGenerateRuleTypeWitherStreak:
            return atEnd ? atLeast(counters.maxWitherStreak, value)
                         : isCounterHold(counters.witherStreak, intOf(value));
        case CarrotGenerateRuleTypeLastCarrot:
            return !counters.lastPulledCarrotTypeID.empty() &&
                   counters.lastPulledCarrotTypeID == textOf(value);
        case CarrotGenerateRuleTypeInterval: {
            if (moment != GamePlayRuleMoment::Tick || !intervalTime) return false;
            // The new time is stored only while it falls short of the interval. With an interval
            // of 5, 4.9 elapsed and a tick of 0.2, the sum 5.1 holds and 4.9 stays stored, so if
            // another rule blocks the group the next tick can try again. judgeTimeGroups does the
            // reset once the whole group passes.
            const float t = *intervalTime + dt;
            if (floatOf(value) > t) {
                *intervalTime = t;
                return false;
            }
            return true;
        }
        case CarrotGenerateRuleTypeTimeAtLeast: return counters.remainingTime >= floatOf(value);
        case CarrotGenerateRuleTypeTimeAtMost: return counters.remainingTime <= floatOf(value);
        case CarrotGenerateRuleTypePowerCount:
            // The count keeps its value between power effects. Without this check a rule of 3
            // would hold again on each pull-out after the third effect, until the fourth one.
            if (moment == GamePlayRuleMoment::PullOut && !counters.firedPower) return false;
            return isCounterHold(counters.powerCount, intOf(value));
        case CarrotGenerateRuleTypeTimeCarrotCount:
            if (moment == GamePlayRuleMoment::PullOut && !counters.addedTime) return false;
            return isCounterHold(counters.timeCarrotCount, intOf(value));
        // Date and round-end rules have done their work in setUpGroups, so here they must not
        // block the group.
        default: return true;
    }
}

bool GamePlayRuleJudge::isGroupPass(const CarrotGenerateRuleGroupData* group,
                                    GamePlayRuleMoment moment, const GamePlayRuleCounters& counters,
                                    float dt, float* intervalTime) {
    // All rules must hold, and the first failure ends the check. An interval rule therefore gains
    // time only on ticks where the rules listed before it hold. A group without rules passes.
    for (unsigned i = 0; i < group->carrotGenerateRuleCount(); ++i)
        if (!isRuleHold(group->getCarrotGenerateRuleAtIndex(i), moment, counters, dt, intervalTime))
            return false;
    return true;
}

void GamePlayRuleJudge::judgePullGroups(const GamePlayRuleCounters& counters) {
    for (const auto& group : m_pullGroups)
        if (isGroupPass(group, GamePlayRuleMoment::PullOut, counters))
            queueSeedling(textOf(group->getCarrotSeedlingTypeID()));
}

void GamePlayRuleJudge::judgeTimeGroups(const GamePlayRuleCounters& counters, float dt) {
    for (auto& [group, elapsed] : m_timeGroups) {
        if (!isGroupPass(group, GamePlayRuleMoment::Tick, counters, dt, &elapsed)) continue;
        // Restarts from zero and drops any overshoot, even when the seedling is already waiting
        // and queueSeedling adds nothing.
        elapsed = 0;
        queueSeedling(textOf(group->getCarrotSeedlingTypeID()));
    }
}

std::vector<std::string> GamePlayRuleJudge::judgeEndGroups(
    const GamePlayRuleCounters& counters) const {
    std::vector<std::string> passed;
    for (const auto& group : m_endGroups)
        if (isGroupPass(group, GamePlayRuleMoment::End, counters))
            passed.push_back(textOf(group->getCarrotSeedlingTypeID()));
    return passed;
}

void GamePlayRuleJudge::queueSeedling(const std::string& seedlingTypeID) {
    if (std::find(m_queue.begin(), m_queue.end(), seedlingTypeID) == m_queue.end())
        m_queue.push_back(seedlingTypeID);
}

void GamePlayRuleJudge::popQueuedSeedling() {
    if (!m_queue.empty()) m_queue.erase(m_queue.begin());
}

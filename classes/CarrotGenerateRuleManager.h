#pragma once

#include <string>

#include "CarrotGenerateRuleGroupData.h"
#include "engine/base/Dictionary.h"

/// The generation rule groups of "CarrotGenerateRule.plist": one dictionary of groups per
/// time of day, keyed by group ID in file order. A process-wide singleton loaded on first use.
class CarrotGenerateRuleManager : public engine::Object {
public:
    static CarrotGenerateRuleManager* sharedCarrotGenerateRuleManager();
    /// Test-only: drops the singleton so that the next call loads the table again.
    static void resetForTesting();

    unsigned morningGenerateRuleGroupCount() const { return groupCount(m_morning); }
    /// Group IDs in insertion order (autoreleased; empty when there are none).
    engine::Array* allMorningGenerateRuleGroupTypeIDs() const { return m_morning->allKeys(); }
    CarrotGenerateRuleGroupData* morningGenerateRuleGroupDataByID(const std::string& id) const {
        return m_morning->valueForKey<CarrotGenerateRuleGroupData>(id);
    }
    unsigned eveningGenerateRuleGroupCount() const { return groupCount(m_evening); }
    engine::Array* allEveningGenerateRuleGroupTypeIDs() const { return m_evening->allKeys(); }
    CarrotGenerateRuleGroupData* eveningGenerateRuleGroupDataByID(const std::string& id) const {
        return m_evening->valueForKey<CarrotGenerateRuleGroupData>(id);
    }
    unsigned nightGenerateRuleGroupCount() const { return groupCount(m_night); }
    engine::Array* allNightGenerateRuleGroupTypeIDs() const { return m_night->allKeys(); }
    CarrotGenerateRuleGroupData* nightGenerateRuleGroupDataByID(const std::string& id) const {
        return m_night->valueForKey<CarrotGenerateRuleGroupData>(id);
    }

    /// Builds one group (autoreleased) from one dictionary of the file, or nullptr when it
    /// has no group ID.
    static CarrotGenerateRuleGroupData* carrotGenerateRuleGroupDataFromDictionary(
        const engine::Dictionary* dictionary);

private:
    static unsigned groupCount(const engine::Ref<engine::Dictionary>& groups) {
        return static_cast<unsigned>(groups->count());
    }
    void load();

    engine::Ref<engine::Dictionary> m_morning;
    engine::Ref<engine::Dictionary> m_evening;
    engine::Ref<engine::Dictionary> m_night;
};

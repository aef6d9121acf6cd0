#pragma once

#include "CarrotGenerateRuleData.h"
#include "engine/base/Array.h"

/// One rule group: the seedling it produces and its ordered rules (order matters to the
/// evaluation).
class CarrotGenerateRuleGroupData : public engine::Object {
public:
    /// Autoreleased group without rules.
    static CarrotGenerateRuleGroupData* create(engine::String* ruleGroupTypeID,
                                               engine::String* carrotSeedlingTypeID);

    engine::String* getRuleGroupTypeID() const { return m_ruleGroupTypeID; }
    engine::String* getCarrotSeedlingTypeID() const { return m_carrotSeedlingTypeID; }
    /// Appends `rule` (retained).
    void addCarrotGenerateRule(CarrotGenerateRuleData* rule) { m_rules->addObject(rule); }
    unsigned carrotGenerateRuleCount() const { return static_cast<unsigned>(m_rules->count()); }
    /// The rule at `index`, or nullptr when out of range.
    CarrotGenerateRuleData* getCarrotGenerateRuleAtIndex(unsigned index) const {
        return m_rules->at<CarrotGenerateRuleData>(index);
    }

private:
    bool init(engine::String* ruleGroupTypeID, engine::String* carrotSeedlingTypeID);

    engine::Ref<engine::String> m_ruleGroupTypeID;
    engine::Ref<engine::String> m_carrotSeedlingTypeID;
    engine::Ref<engine::Array> m_rules;
};

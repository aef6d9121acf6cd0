/*
 * Builds an autoreleased group with an empty rule array in place from the start, so appending and
 * counting find an array.
 */
#include "CarrotGenerateRuleGroupData.h"

CarrotGenerateRuleGroupData* CarrotGenerateRuleGroupData::create(
    engine::String* ruleGroupTypeID, engine::String* carrotSeedlingTypeID) {
    auto* group = new CarrotGenerateRuleGroupData();
    group->autorelease();
    group->m_ruleGroupTypeID = ruleGroupTypeID;
    group->m_carrotSeedlingTypeID = carrotSeedlingTypeID;
    group->m_rules = engine::Array::create();
    return group;
}

/*
 * Sets up a group with its two IDs, unchecked, and an empty rule array. init() creates that array
 * because the header's add, count and index methods use it without a null test.
 */
#include "CarrotGenerateRuleGroupData.h"

CarrotGenerateRuleGroupData* CarrotGenerateRuleGroupData::create(
    engine::String* ruleGroupTypeID, engine::String* carrotSeedlingTypeID) {
    return engine::createAutoreleasedBy<CarrotGenerateRuleGroupData>(
        &CarrotGenerateRuleGroupData::init, ruleGroupTypeID, carrotSeedlingTypeID);
}

bool CarrotGenerateRuleGroupData::init(engine::String* ruleGroupTypeID,
                                       engine::String* carrotSeedlingTypeID) {
    m_ruleGroupTypeID = ruleGroupTypeID;
    m_carrotSeedlingTypeID = carrotSeedlingTypeID;
    m_rules = engine::Array::create();
    return true;
}

/*
 * Builds one rule, keeping the value as unparsed text; a null value is accepted and stored as
 * such.
 */
#include "CarrotGenerateRuleData.h"

CarrotGenerateRuleData* CarrotGenerateRuleData::create(CarrotGenerateRuleType type,
                                                       engine::String* value) {
    auto* rule = new CarrotGenerateRuleData();
    rule->autorelease();
    rule->m_type = type;
    rule->m_value = value;
    return rule;
}

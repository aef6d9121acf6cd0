/*
 * Stores a rule's type and value text just as given: init() checks neither and always succeeds, so
 * a null value passes through to the getter.
 */
#include "CarrotGenerateRuleData.h"

CarrotGenerateRuleData* CarrotGenerateRuleData::create(CarrotGenerateRuleType type,
                                                       engine::String* value) {
    return engine::createAutoreleasedBy<CarrotGenerateRuleData>(&CarrotGenerateRuleData::init, type,
                                                                value);
}

bool CarrotGenerateRuleData::init(CarrotGenerateRuleType type, engine::String* value) {
    m_type = type;
    m_value = value;
    return true;
}

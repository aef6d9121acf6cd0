#pragma once

#include "GameTypes.h"
#include "engine/base/Boxes.h"
#include "engine/base/Ref.h"

/// One condition of a generation rule group: its type and its value, kept as text because
/// the evaluator reads it as an integer, a float or a date depending on the type.
class CarrotGenerateRuleData : public engine::Object {
public:
    /// Autoreleased rule.
    static CarrotGenerateRuleData* create(CarrotGenerateRuleType type, engine::String* value);

    CarrotGenerateRuleType getCarrotGenerateRuleType() const { return m_type; }
    /// The value text; nullptr when the rule had none.
    engine::String* getCarrotGenerateRuleValue() const { return m_value; }

private:
    bool init(CarrotGenerateRuleType type, engine::String* value);

    CarrotGenerateRuleType m_type = CarrotGenerateRuleTypeDefault;
    engine::Ref<engine::String> m_value;
};

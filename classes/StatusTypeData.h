#pragma once

#include "GameTypes.h"
#include "engine/base/Boxes.h"
#include "engine/base/Ref.h"

namespace engine {
class Dictionary;
}

/// One timed status kind: what it does, how strong it is and how long it lasts.
class StatusTypeData : public engine::Object {
public:
    /// Autoreleased row read from one dictionary of "StatusType.plist", or nullptr when the
    /// row has no ID.
    static StatusTypeData* createFromDictionary(const engine::Dictionary* row);

    engine::String* getStatusTypeID() const { return m_statusTypeID; }
    /// The stored value; values other than 1 … 4 change nothing in play.
    StatusEffectType getStatusEffectType() const { return m_effectType; }
    engine::String* getIconImage() const { return m_iconImage; }
    /// Seconds.
    float getLastTime() const { return m_lastTime; }
    /// Strength as text; each effect type reads it as an unsigned or a float.
    engine::String* getPowerValue() const { return m_powerValue; }
    /// Whether it may run beside other statuses of the same effect type.
    bool getAmount() const { return m_amount; }

private:
    bool init(const engine::Dictionary* row);

    engine::Ref<engine::String> m_statusTypeID;
    StatusEffectType m_effectType = StatusEffectTypeMultipleScore;
    engine::Ref<engine::String> m_iconImage;
    float m_lastTime = 0;
    engine::Ref<engine::String> m_powerValue;
    bool m_amount = false;
};

#pragma once

#include <cstdint>
#include <vector>

#include "GameTypes.h"
#include "engine/base/Boxes.h"
#include "engine/base/Ref.h"

namespace engine {
class Dictionary;
}

/// One kind of pulled carrot: what a pull scores, which streak it feeds, the card it drops
/// and the effects it fires. Immutable once loaded.
class CarrotTypeData : public engine::Object {
public:
    /// Autoreleased row read from one dictionary of "CarrotType.plist" (effects not yet
    /// added), or nullptr when the row has no ID.
    static CarrotTypeData* createFromDictionary(const engine::Dictionary* row);

    engine::String* getCarrotTypeID() const { return m_carrotTypeID; }
    /// Image of the pulled carrot; nullptr when the row lacks it.
    engine::String* getMetaName() const { return m_metaName; }
    /// The stored value; values other than 0, 1 and 2 are kept as they are.
    CarrotGrowthStageType getGrowthStageType() const { return m_growthStage; }
    std::uint32_t getScore() const { return m_score; }
    /// Card dropped by a pull; "0" (or any text of unsigned value 0) means none.
    engine::String* getCardTypeID() const { return m_cardTypeID; }
    /// True when the card ID's unsigned value is not 0.
    bool isDropCard() const;

    unsigned specialEffectCount() const { return static_cast<unsigned>(m_effects.size()); }
    /// The effect at `index`, or -1 when out of range.
    int getSpecialEffectAtIndex(unsigned index) const;
    void addSpecialEffect(CarrotSpecialEffectType effect) { m_effects.push_back(effect); }

private:
    bool init(const engine::Dictionary* row);

    engine::Ref<engine::String> m_carrotTypeID;
    engine::Ref<engine::String> m_metaName;
    CarrotGrowthStageType m_growthStage = CarrotGrowthStageTypeSeedling;
    std::uint32_t m_score = 0;
    engine::Ref<engine::String> m_cardTypeID;
    std::vector<CarrotSpecialEffectType> m_effects;
};

#pragma once

#include <cstdint>

#include "engine/base/Boxes.h"
#include "engine/base/Ref.h"

namespace engine {
class Dictionary;
}

/// One rank of the ladder: the lowest round total that reaches it, its title, its map, the
/// refill cap of the add-time item and its rank group (counted from 1).
class RankTypeData : public engine::Object {
public:
    /// Autoreleased row read from one element of "ranks".
    static RankTypeData* createFromDictionary(const engine::Dictionary* row);

    std::uint32_t getScoreLowerBound() const { return m_scoreLowerBound; }
    std::uint32_t getScoreUpperBound() const { return m_scoreUpperBound; }
    engine::String* getRankDescription() const { return m_rankDescription; }
    engine::String* getMapTypeID() const { return m_mapTypeID; }
    std::uint32_t getAddTimeItemAutoAddMax() const { return m_addTimeItemAutoAddMax; }
    std::uint32_t getRankGroupIndex() const { return m_rankGroupIndex; }

private:
    bool init(const engine::Dictionary* row);

    std::uint32_t m_scoreLowerBound = 0;
    std::uint32_t m_scoreUpperBound = 0;
    engine::Ref<engine::String> m_rankDescription;
    engine::Ref<engine::String> m_mapTypeID;
    std::uint32_t m_addTimeItemAutoAddMax = 0;
    std::uint32_t m_rankGroupIndex = 0;
};

#pragma once

#include <cstdint>

#include "RankTypeData.h"
#include "engine/base/Array.h"

/// The rank ladder of "RankType.plist" in file order; a rank is its 0-based index. A
/// process-wide singleton loaded on first use.
class RankTypeManager : public engine::Object {
public:
    static RankTypeManager* sharedRankTypeManager();
    /// Test-only: drops the singleton so that the next call loads the table again.
    static void resetForTesting();

    unsigned rankTypeDataCount() const { return static_cast<unsigned>(m_ranks->count()); }
    /// The rank at `index`, or nullptr when out of range.
    RankTypeData* rankTypeDataAtIndex(unsigned index) const {
        return m_ranks->at<RankTypeData>(index);
    }
    /// Index of the last rank whose lower bound is at most `score`; 0 when none fits.
    unsigned rankTypeDataIndexWithScore(std::uint32_t score) const;
    /// The rank row for `score`, or nullptr when the score is below every lower bound.
    RankTypeData* rankTypeDataWithScore(std::uint32_t score) const;

private:
    void load();
    /// Index of the fitting rank, or -1.
    long findIndex(std::uint32_t score) const;
    engine::Ref<engine::Array> m_ranks;
};

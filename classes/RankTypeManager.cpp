/*
 * Loads the ranks in file order and maps a score to one of them. Both score lookups share
 * findIndex and differ only in what they return when no rank fits.
 */
#include "RankTypeManager.h"

#include "SharedInstance.h"

#include "TableReader.h"
#include "engine/base/Dictionary.h"

namespace {
const char* const kRankTypeFile = "RankType.plist";
SharedInstance<RankTypeManager> s_sharedRankType;
}  // namespace

RankTypeManager* RankTypeManager::sharedRankTypeManager() {
    return s_sharedRankType.get([] { return new RankTypeManager(); },
                                [](RankTypeManager* made) { made->load(); });
}

void RankTypeManager::resetForTesting() { s_sharedRankType.reset(); }

void RankTypeManager::load() {
    m_ranks = engine::Array::create();
    readTableRows(kRankTypeFile, "ranks", [this](const engine::Dictionary* row) {
        m_ranks->addObject(RankTypeData::createFromDictionary(row));
    });
}

// With lower bounds 0, 100 and 100, a score of 100 gives index 2 and 99 gives 0. The last fitting
// row wins, so the table must list its bounds in ascending order. The index is signed so that an
// empty table starts at -1 and skips the loop.
long RankTypeManager::findIndex(std::uint32_t score) const {
    // From the top down, so that of two ranks sharing a lower bound the later one wins.
    for (long index = static_cast<long>(m_ranks->count()) - 1; index >= 0; --index) {
        auto* rank = m_ranks->at<RankTypeData>(static_cast<std::size_t>(index));
        if (rank && rank->getScoreLowerBound() <= score) return index;
    }
    return -1;
}

unsigned RankTypeManager::rankTypeDataIndexWithScore(std::uint32_t score) const {
    long index = findIndex(score);
    // A result of 0 can mean the first rank or no fit; rankTypeDataWithScore tells them apart by
    // returning null.
    return index < 0 ? 0 : static_cast<unsigned>(index);
}

RankTypeData* RankTypeManager::rankTypeDataWithScore(std::uint32_t score) const {
    long index = findIndex(score);
    return index < 0 ? nullptr : rankTypeDataAtIndex(static_cast<unsigned>(index));
}

/*
 * Builds one rank from its table row; no column is required, so init accepts every row it reads.
 */
#include "RankTypeData.h"

#include "TableReader.h"

RankTypeData* RankTypeData::createFromDictionary(const engine::Dictionary* row) {
    return engine::createAutoreleasedBy<RankTypeData>(&RankTypeData::init, row);
}

bool RankTypeData::init(const engine::Dictionary* row) {
    m_scoreLowerBound = tableUnsigned(row, "scoreLowerBound");
    // Stored for callers only: RankTypeManager picks a rank by the lower bound alone.
    m_scoreUpperBound = tableUnsigned(row, "scoreUpperBound");
    m_rankDescription = tableString(row, "rankDescription");
    m_mapTypeID = tableString(row, "mapTypeID");
    m_addTimeItemAutoAddMax = tableUnsigned(row, "addTimeItemAutoAddMax");
    m_rankGroupIndex = tableUnsigned(row, "rankGroupIndex");
    return true;
}

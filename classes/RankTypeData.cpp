/*
 * Copies one table row into a rank object through the table readers; a key the row lacks leaves a
 * number at 0 and a string null.
 */
#include "RankTypeData.h"

#include "TableReader.h"

RankTypeData* RankTypeData::createFromDictionary(const engine::Dictionary* row) {
    auto* data = new RankTypeData();
    data->autorelease();
    data->m_scoreLowerBound = tableUnsigned(row, "scoreLowerBound");
    data->m_scoreUpperBound = tableUnsigned(row, "scoreUpperBound");
    data->m_rankDescription = tableString(row, "rankDescription");
    data->m_mapTypeID = tableString(row, "mapTypeID");
    data->m_addTimeItemAutoAddMax = tableUnsigned(row, "addTimeItemAutoAddMax");
    data->m_rankGroupIndex = tableUnsigned(row, "rankGroupIndex");
    return data;
}

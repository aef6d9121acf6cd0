/*
 * Turns one table dictionary into a seedling row and serves its animation frames by index. The ID
 * is read first, so a row without one is turned away before an object is made. The other fields
 * are stored as the table readers return them.
 */
#include "CarrotSeedlingTypeData.h"

#include "TableReader.h"
#include "engine/base/Dictionary.h"

CarrotSeedlingTypeData* CarrotSeedlingTypeData::createFromDictionary(
    const engine::Dictionary* row) {
    engine::String* id = tableString(row, "carrotSeedlingTypeID");
    if (!id) return nullptr;
    auto* data = new CarrotSeedlingTypeData();
    data->autorelease();
    data->m_seedlingTypeID = id;
    data->m_metaName = tableString(row, "metaName");
    data->m_spriteFrame = tableString(row, "spriteFrame");
    data->m_growUpDelay = tableFloat(row, "growUpFramesDelayTime");
    // A null list is allowed here and for the two lists below: the frame counts report it as 0.
    data->m_growUpFrames = tableArray(row, "growUpFrames");
    data->m_matureDelay = tableFloat(row, "matureFramesDelayTime");
    data->m_matureFrames = tableArray(row, "matureFrames");
    data->m_witherDelay = tableFloat(row, "witherFramesDelayTime");
    data->m_witherFrames = tableArray(row, "witherFrames");
    data->m_effectFrame = tableString(row, "effectFrame");
    data->m_seedlingCarrotTypeID = tableString(row, "seedlingCarrotTypeID");
    data->m_matureCarrotTypeID = tableString(row, "matureCarrotTypeID");
    data->m_witherCarrotTypeID = tableString(row, "witherCarrotTypeID");
    data->m_needSpecialEffect = tableBool(row, "needSpecialEffect");
    return data;
}

// Shared by the three animations; a missing list answers like an index past the end.
engine::String* CarrotSeedlingTypeData::frameAt(const engine::Ref<engine::Array>& frames,
                                                unsigned index) {
    return frames ? frames->at<engine::String>(index) : nullptr;
}

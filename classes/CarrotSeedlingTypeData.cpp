/*
 * Fills a seedling row from one table dictionary. createFromDictionary() passes the dictionary to
 * init(), which needs just the ID and copies the rest as found, and the frame getters later go
 * through frameAt().
 */
#include "CarrotSeedlingTypeData.h"

#include "TableReader.h"
#include "engine/base/Dictionary.h"

CarrotSeedlingTypeData* CarrotSeedlingTypeData::createFromDictionary(
    const engine::Dictionary* row) {
    return engine::createAutoreleasedBy<CarrotSeedlingTypeData>(&CarrotSeedlingTypeData::init, row);
}

bool CarrotSeedlingTypeData::init(const engine::Dictionary* row) {
    engine::String* id = tableString(row, "carrotSeedlingTypeID");
    // Tested before a field is set; CarrotSeedlingTypeManager::load() builds its key from this ID.
    if (!id) return false;
    m_seedlingTypeID = id;
    m_metaName = tableString(row, "metaName");
    m_spriteFrame = tableString(row, "spriteFrame");
    m_growUpDelay = tableFloat(row, "growUpFramesDelayTime");
    // Each of the three frame arrays may be null; its count is then 0, so that animation reads as
    // empty.
    m_growUpFrames = tableArray(row, "growUpFrames");
    m_matureDelay = tableFloat(row, "matureFramesDelayTime");
    m_matureFrames = tableArray(row, "matureFrames");
    m_witherDelay = tableFloat(row, "witherFramesDelayTime");
    m_witherFrames = tableArray(row, "witherFrames");
    m_effectFrame = tableString(row, "effectFrame");
    m_seedlingCarrotTypeID = tableString(row, "seedlingCarrotTypeID");
    m_matureCarrotTypeID = tableString(row, "matureCarrotTypeID");
    m_witherCarrotTypeID = tableString(row, "witherCarrotTypeID");
    m_needSpecialEffect = tableBool(row, "needSpecialEffect");
    return true;
}

engine::String* CarrotSeedlingTypeData::frameAt(const engine::Ref<engine::Array>& frames,
                                                unsigned index) {
    // A missing array and an index past the end give the same answer, nullptr.
    return frames ? frames->at<engine::String>(index) : nullptr;
}

/*
 * Assembles field pieces for the current map and time of day and hands them back unattached,
 * leaving the stacking to the caller. The map is looked up from the user data on each call and not
 * kept here.
 */
#include "GamePlayField.h"

#include "GameArt.h"
#include "GamePlayHoleFrontLayer.h"
#include "GameSprites.h"
#include "MapTypeData.h"
#include "MapTypeManager.h"
#include "UserDataManager.h"
#include "engine/base/Array.h"
#include "engine/base/Boxes.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace GamePlayField {

namespace {

Sprite* bottomAnchored(const std::string& image, Vec2 position) {
    Sprite* sprite = gameSprite(image);
    sprite->setAnchorPoint(Vec2(0.5f, 0));
    sprite->setPosition(position);
    return sprite;
}

}  // namespace

MapTypeData* currentMap() {
    return MapTypeManager::sharedMapTypeManager()->mapTypeDataByID(
        UserDataManager::sharedUserDataManager()->getMapTypeID());
}

Layer* holeFrontContainer(GamePlayTimeType timeType) {
    Layer* container = Layer::create();
    MapTypeData* map = currentMap();
    // An unknown map still yields a container, so the caller need not handle a missing layer.
    if (!map) return container;
    Array* rows = map->allRows();
    for (std::size_t i = 0; i < rows->count(); ++i) {
        Integer* row = rows->at<Integer>(i);
        // A negative row must be dropped before the cast, which would turn -1 into 4294967295.
        if (!row || row->getValue() < 0) continue;
        auto number = static_cast<std::uint32_t>(row->getValue());
        if (GamePlayHoleFrontLayer* front = GamePlayHoleFrontLayer::layer(timeType, number)) {
            container->addChild(front, frontLayerZOrder(number));
        }
    }
    return container;
}

Sprite* bottle(GamePlayTimeType timeType) {
    return bottomAnchored(GameArt::timeOfDayImage("bottle_", timeType), Vec2(73, 665));
}

// The leaf's base sits 4 points right of the bottle's and 36 points below it, so moving one means
// moving the other.
Sprite* bottleLeaf(GamePlayTimeType timeType) {
    return bottomAnchored(GameArt::timeOfDayImage("bottle_leaf_", timeType), Vec2(77, 629));
}

}  // namespace GamePlayField

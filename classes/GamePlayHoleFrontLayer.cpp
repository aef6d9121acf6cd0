/*
 * Builds the front rims for a single row: the map gives the row's hole indices, and each index is
 * then resolved to the hole that supplies position and scale.
 */
#include "GamePlayHoleFrontLayer.h"

#include "GameArt.h"
#include "GamePlayField.h"
#include "HoleTypeData.h"
#include "MapTypeData.h"
#include "engine/base/Array.h"
#include "engine/base/Boxes.h"
#include "engine/render/Sprite.h"

using namespace engine;

GamePlayHoleFrontLayer* GamePlayHoleFrontLayer::layer(GamePlayTimeType timeType,
                                                      std::uint32_t row) {
    return engine::createAutoreleased<GamePlayHoleFrontLayer>(timeType, row);
}

bool GamePlayHoleFrontLayer::init(GamePlayTimeType timeType, std::uint32_t row) {
    if (!Layer::init()) return false;
    // Stored before the early return below, so getRow is right even for a layer that stays empty.
    m_row = row;
    MapTypeData* map = GamePlayField::currentMap();
    Array* holes = map ? map->getHolesForRow(row) : nullptr;
    if (!holes) return true;
    const std::string image = GameArt::timeOfDayImage("hole_front_", timeType);
    for (std::size_t i = 0; i < holes->count(); ++i) {
        Integer* index = holes->at<Integer>(i);
        // A missing or negative index costs only its own rim, whereas a missing image ends the
        // loop further down, since every rim uses the same one.
        if (!index || index->getValue() < 0) continue;
        HoleTypeData* hole = map->getHoleAtIndex(static_cast<unsigned>(index->getValue()));
        if (!hole) continue;
        Sprite* sprite = Sprite::create(image);
        if (!sprite) break;
        sprite->setAnchorPoint(Vec2(0.5f, 0));
        sprite->setPosition(hole->getHoleFrontPos());
        sprite->setScale(hole->getScale());
        addChild(sprite, 0);
    }
    return true;
}

/*
 * Fills a layer with one back sprite for each hole of the current map, all sharing a single
 * time-of-day image whose name is worked out once before the loop.
 */
#include "GamePlayHoleBackLayer.h"

#include "GameArt.h"
#include "GamePlayField.h"
#include "HoleTypeData.h"
#include "MapTypeData.h"
#include "engine/render/Sprite.h"

using namespace engine;

GamePlayHoleBackLayer* GamePlayHoleBackLayer::layer(GamePlayTimeType timeType) {
    return engine::createAutoreleased<GamePlayHoleBackLayer>(timeType);
}

bool GamePlayHoleBackLayer::init(GamePlayTimeType timeType) {
    if (!Layer::init()) return false;
    MapTypeData* map = GamePlayField::currentMap();
    // An unknown map counts as success, so the layer is still created, only without sprites; false
    // is kept for a failed base init.
    if (!map) return true;
    const std::string image = GameArt::timeOfDayImage("hole_back_", timeType);
    for (unsigned i = 0; i < map->holeCount(); ++i) {
        HoleTypeData* hole = map->getHoleAtIndex(i);
        Sprite* sprite = Sprite::create(image);
        // Without the image every hole would log again; one line says it all.
        if (!sprite) break;
        sprite->setAnchorPoint(Vec2(0.5f, 0));
        sprite->setPosition(hole->getHoleBackPos());
        sprite->setScale(hole->getScale());
        addChild(sprite, 0);
    }
    return true;
}

#pragma once

#include <string>
#include <vector>

#include "GamePlayBackLayer.h"
#include "GamePlayCarrot.h"
#include "GamePlayCountDownLayer.h"
#include "GamePlayEffectLayer.h"
#include "GamePlayField.h"
#include "GamePlayHoleBackLayer.h"
#include "GamePlayPauseMenuLayer.h"
#include "GamePlayPlainItemLayer.h"
#include "GamePlayUILayer.h"
#include "HoleTypeData.h"
#include "MapTypeData.h"
#include "engine/base/Boxes.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"

// The play screen stacked from its layers as a round stacks them, for the screenshot test
// and the benchmarks.
namespace play_screen {

struct PlayScreen {
    engine::Scene* scene = nullptr;
    engine::Layer* play = nullptr;
    GamePlayBackLayer* back = nullptr;
    engine::Layer* fronts = nullptr;
    GamePlayUILayer* hud = nullptr;
    GamePlayPlainItemLayer* items = nullptr;
    GamePlayEffectLayer* effects = nullptr;
    GamePlayPauseMenuLayer* pause = nullptr;
    GamePlayCountDownLayer* countDown = nullptr;
    std::vector<GamePlayCarrot*> carrots;  // held by the tree
};

/// Every layer of the field for the current map, with a carrot of seedling kind
/// (hole index % 11 + 1) in every hole when `withCarrots` (not yet born), the HUD, the item bar,
/// the effect layer, the pause menu (hidden) and the count-down layer.
inline PlayScreen assemblePlayScreen(GamePlayTimeType time, bool withCarrots = true) {
    PlayScreen screen;
    screen.scene = engine::Scene::create();
    screen.play = engine::Layer::create();
    screen.scene->addChild(screen.play);
    screen.back = GamePlayBackLayer::layer(time);
    screen.play->addChild(screen.back, GamePlayField::kBackLayerZOrder);
    screen.play->addChild(GamePlayHoleBackLayer::layer(time), GamePlayField::kHoleBackZOrder);
    screen.fronts = GamePlayField::holeFrontContainer(time);
    screen.play->addChild(screen.fronts, GamePlayField::kHoleFrontContainerZOrder);
    MapTypeData* map = withCarrots ? GamePlayField::currentMap() : nullptr;
    if (map) {
        for (unsigned i = 0; i < map->holeCount(); ++i) {
            HoleTypeData* hole = map->getHoleAtIndex(i);
            GamePlayCarrot* carrot =
                GamePlayCarrot::carrot(engine::String::create(std::to_string(i % 11 + 1)));
            if (!carrot) continue;
            carrot->setHoleIndex(static_cast<int>(i));
            carrot->setPosition(hole->getCarrotPos());
            carrot->setBaseScale(hole->getScale());
            screen.fronts->addChild(carrot, GamePlayField::carrotZOrder(hole->getRow()));
            screen.carrots.push_back(carrot);
        }
    }
    screen.play->addChild(GamePlayField::bottle(time), GamePlayField::kBottleZOrder);
    screen.play->addChild(GamePlayField::bottleLeaf(time), GamePlayField::kBottleLeafZOrder);
    screen.hud = GamePlayUILayer::layer();
    screen.play->addChild(screen.hud, GamePlayField::kHudZOrder);
    screen.items = GamePlayPlainItemLayer::layer();
    screen.play->addChild(screen.items, GamePlayField::kHudZOrder);
    screen.effects = GamePlayEffectLayer::layer();
    screen.play->addChild(screen.effects, GamePlayField::kEffectZOrder);
    screen.pause = GamePlayPauseMenuLayer::layer();
    screen.pause->setVisible(false);
    screen.play->addChild(screen.pause, GamePlayField::kPauseMenuZOrder);
    screen.countDown = GamePlayCountDownLayer::layer();
    screen.play->addChild(screen.countDown, GamePlayField::kCountDownZOrder);
    return screen;
}

/// Every kind of effect at once, over the field.
inline void playEveryEffect(const PlayScreen& screen) {
    screen.effects->playStarEffect(StarEffectTypeStar, 420, 640);
    screen.effects->playStarEffect(StarEffectTypeStar2, 200, 480, 1.2f);
    screen.effects->playComboEffect(24, 330, 760);
    screen.effects->playAddTimeEffect(470, 420);
    screen.effects->playComboBreakEffect(200, 300);
    screen.effects->playAddDiamondEffect(10, 520, 560, 100, 1000);
}

}  // namespace play_screen

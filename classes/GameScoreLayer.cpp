#include "GameScoreLayer.h"

GameScoreLayer* GameScoreLayer::layer() { return engine::createAutoreleased<GameScoreLayer>(); }

bool GameScoreLayer::init() {
    if (!Layer::init()) return false;
    m_carrots = engine::Array::create();
    m_firstGainCards = engine::Dictionary::create();
    return true;
}

void GameScoreLayer::setPullOutCarrotArray(engine::Array* carrots) { m_carrots = carrots; }

void GameScoreLayer::setFirstGainCardDictionary(engine::Dictionary* cards) {
    m_firstGainCards = cards;
}
void GameScoreLayer::onEnterTransitionDidFinish() { Layer::onEnterTransitionDidFinish(); }
void GameScoreLayer::onExit() { Layer::onExit(); }
bool GameScoreLayer::touchBegan(engine::Touch*) { return false; }
void GameScoreLayer::touchMoved(engine::Touch*) {}
void GameScoreLayer::touchEnded(engine::Touch*) {}
void GameScoreLayer::touchCancelled(engine::Touch*) {}
void GameScoreLayer::homeButtonDown(engine::Object*) {}
void GameScoreLayer::retryButtonDown(engine::Object*) {}
void GameScoreLayer::shopButtonDown(engine::Object*) {}
void GameScoreLayer::rankingButtonDown(engine::Object*) {}
void GameScoreLayer::onCloseShopLayer(engine::Object*) {}
void GameScoreLayer::onCloseLocalRankingLayer(GameLocalRankingLayer*) {}
void GameScoreLayer::calculateScoreSchedule(float) {}
void GameScoreLayer::calculateScoreAnimated() {}
void GameScoreLayer::calculateScoreStarAnimated() {}
void GameScoreLayer::calculateScoreAnimatedEnd(engine::Node*) {}
void GameScoreLayer::calculateScoreSpecialAnimated(engine::Node*) {}
void GameScoreLayer::calculateScoreSpecialAnimatedEnd(engine::Node*) {}
void GameScoreLayer::reorderCalculateCarrotTop(engine::Node*) {}
void GameScoreLayer::reorderCalculateCarrot(engine::Node*) {}
void GameScoreLayer::reorderCalculateStar(engine::Node*) {}
void GameScoreLayer::setBottleState(bool) {}
void GameScoreLayer::menuShowAnimated() {}
void GameScoreLayer::menuShowAnimatedEnd(engine::Node*) {}
void GameScoreLayer::newRankSoundEffect() {}
void GameScoreLayer::showBox() {}
void GameScoreLayer::writeDriverState(engine::JsonWriter&) const {}

#include "GameLocalRankingLayer.h"

GameLocalRankingLayer* GameLocalRankingLayer::localRankingLayer() {
    return engine::createAutoreleased<GameLocalRankingLayer>();
}

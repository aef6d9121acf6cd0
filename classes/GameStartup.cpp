#include "GameStartup.h"

#include "AlbumTypeManager.h"
#include "CardTypeManager.h"
#include "CarrotGenerateRuleManager.h"
#include "CarrotSeedlingTypeManager.h"
#include "CarrotTypeManager.h"
#include "GameApplication.h"
#include "ItemTypeManager.h"
#include "MapTypeManager.h"
#include "RankTypeManager.h"
#include "StatusTypeManager.h"
#include "UserDataManager.h"
#include "engine/host/HostRunner.h"
#include "engine/render/BlendFunc.h"

void setUpGameStart(engine::HostStartOptions& options) {
    options.createApplication = createGameApplication;
    // The screen change draws into two window-sized images (its two pictures).
    options.keptWindowImages = 2;
    // The blend states of sprites, colour layers, glows and the mask's window.
    options.warmBlendFunctions = {
        engine::BlendFunc::premultiplied(), engine::BlendFunc::additive(), {GL_ZERO, GL_SRC_ALPHA}};
}

void createGameSingletons() {
    // The album table is left to its first user.
    CarrotTypeManager::sharedCarrotTypeManager();
    CarrotSeedlingTypeManager::sharedCarrotSeedlingTypeManager();
    CarrotGenerateRuleManager::sharedCarrotGenerateRuleManager();
    ItemTypeManager::sharedItemTypeManager();
    StatusTypeManager::sharedStatusTypeManager();
    MapTypeManager::sharedMapTypeManager();
    CardTypeManager::sharedCardTypeManager();
    RankTypeManager::sharedRankTypeManager();
    UserDataManager::sharedUserDataManager();
}

void resetGameSingletons() {
    // The record first: it holds rows of the tables.
    UserDataManager::resetForTesting();
    // Not created above, but its first user may have made it since, so it is reset as well.
    AlbumTypeManager::resetForTesting();
    RankTypeManager::resetForTesting();
    CardTypeManager::resetForTesting();
    MapTypeManager::resetForTesting();
    StatusTypeManager::resetForTesting();
    ItemTypeManager::resetForTesting();
    CarrotGenerateRuleManager::resetForTesting();
    CarrotSeedlingTypeManager::resetForTesting();
    CarrotTypeManager::resetForTesting();
}

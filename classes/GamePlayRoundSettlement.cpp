#include "GamePlayRoundSettlement.h"

#include "RankTypeManager.h"
#include "UserDataManager.h"
#include "engine/base/Boxes.h"
#include "engine/base/Dictionary.h"
#include "engine/io/UserDefault.h"

std::uint32_t GamePlayRoundSettlement::settle(const GamePlayRoundTally& tally,
                                              UserDataManager& record,
                                              engine::Dictionary* firstGainCards) {
    const std::uint32_t total = tally.getFinalScore();
    record.addDiamond(total);
    const unsigned rank =
        RankTypeManager::sharedRankTypeManager()->rankTypeDataIndexWithScore(total);
    if (rank > record.getUserRank()) record.setUserRank(rank);
    record.addLocalRankWithScore(total);
    for (const auto& [cardID, count] : tally.getCardCounts()) {
        if (count == 0) continue;
        if (!record.isCardCollectedWithTypeID(cardID)) {
            record.setCardCollectedWithTypeID(cardID, true);
            if (firstGainCards) firstGainCards->setObject(engine::Bool::create(true), cardID);
        }
        record.addCardHoldCountWithTypeID(cardID, count);
    }
    // On disk before the caller goes on: the frame that settles also makes the score screen,
    // and nothing that goes wrong there may cost the round.
    engine::UserDefault::getInstance().flush();
    return total;
}

#pragma once

#include <cstdint>

#include "GamePlayRoundTally.h"

class UserDataManager;
namespace engine {
class Dictionary;
}

/// Settles a finished round into the player record: the final score as diamonds, the rank it
/// reaches, its local-ranking entry and the cards it won; then flushes the store, so the
/// settlement is durable before anything else runs.
class GamePlayRoundSettlement {
public:
    /// Returns the final score. Cards collected for the first time are set in
    /// `firstGainCards` (card type ID → true).
    static std::uint32_t settle(const GamePlayRoundTally& tally, UserDataManager& record,
                                engine::Dictionary* firstGainCards);
};

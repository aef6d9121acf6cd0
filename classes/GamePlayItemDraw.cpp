/*
 * Picks an item by laying the candidates' weights end to end and finding the stretch that a scaled
 * random number falls into. An item recorded twice running is left out of the draw, unless it is
 * the sole candidate.
 */
#include "GamePlayItemDraw.h"

#include <cmath>
#include <utility>

void GamePlayItemDraw::recordUse(const std::string& itemTypeID) {
    m_previous = m_last;
    m_last = itemTypeID;
}

std::string GamePlayItemDraw::draw(const std::vector<GamePlayItemCandidate>& candidates,
                                   double u) const {
    if (candidates.empty()) return {};
    if (candidates.size() == 1) return candidates.front().itemTypeID;
    const bool twiceInARow = !m_last.empty() && m_last == m_previous;
    // Running totals in 64 bits: the weights are unsigned 32-bit table values.
    std::vector<std::pair<std::uint64_t, const std::string*>> ranges;
    std::uint64_t total = 0;
    for (const GamePlayItemCandidate& candidate : candidates) {
        if (!candidate.hasRow || (twiceInARow && candidate.itemTypeID == m_last)) continue;
        total += candidate.weight;
        ranges.emplace_back(total, &candidate.itemTypeID);
    }
    // With weights 50, 30 and 20, u = 0.6 gives x = 60, which falls in 50 to 79 and picks the
    // second item. A total of 0 matches no range and gives an empty ID.
    const auto x = static_cast<std::uint64_t>(std::floor(u * static_cast<double>(total)));
    std::uint64_t lower = 0;
    for (const auto& [upper, id] : ranges) {
        if (x >= lower && x < upper) return *id;
        lower = upper;
    }
    return {};
}

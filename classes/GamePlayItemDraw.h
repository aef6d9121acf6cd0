#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// One candidate of the random item draw: an unlocked random item and its gain weight.
struct GamePlayItemCandidate {
    std::string itemTypeID;
    bool hasRow = true;        ///< false when the item table has no row for the ID
    std::uint32_t weight = 0;  ///< the row's gain probability
};

/// Remembers the last two items used or drawn in a round and draws the snail's item by weight,
/// so that no item comes a third time in a row while another can come.
class GamePlayItemDraw {
public:
    /// The item just used or drawn becomes the last, the last becomes the previous.
    void recordUse(const std::string& itemTypeID);
    /// Draws among `candidates` (the unlocked random items, in table order) with `u` in [0, 1);
    /// empty for none.
    std::string draw(const std::vector<GamePlayItemCandidate>& candidates, double u) const;

    const std::string& getLastUsedItemTypeID() const { return m_last; }
    const std::string& getPreviousUsedItemTypeID() const { return m_previous; }

private:
    std::string m_last;
    std::string m_previous;
};

#pragma once

#include "engine/base/Object.h"

/// The prize kind of a lottery slot.
enum LOTTERYITEMTYPE {
    LOTTERYITEMTYPE_NONE = 0,   ///< no prize
    LOTTERYITEMTYPE_ITEM = 1,   ///< items, by the slot's selector and count
    LOTTERYITEMTYPE_OTHER = 2,  ///< a kind that reward() does not grant
};

/// One prize slot of the lottery wheel.
class LotteryItem : public engine::Object {
public:
    /// Autoreleased slot.
    static LotteryItem* create(LOTTERYITEMTYPE type, int itemSelector, int count);
    bool init(LOTTERYITEMTYPE type, int itemSelector, int count);

    /// Grants the prize to the player record: selector 0 adds the add-time item "2001",
    /// 1 the item "1005", 2 both (each `count`); other kinds and selectors give nothing.
    void reward() const;

    LOTTERYITEMTYPE getType() const { return m_type; }
    int getItemSelector() const { return m_itemSelector; }
    int getCount() const { return m_count; }

private:
    LOTTERYITEMTYPE m_type = LOTTERYITEMTYPE_NONE;
    int m_itemSelector = 0;
    int m_count = 0;
};

/*
 * Holds one prize slot and pays it out by turning the slot's selector into addItem() calls on the
 * shared player record, which does the capping and saving.
 */
#include "LotteryItem.h"

#include "UserDataManager.h"

LotteryItem* LotteryItem::create(LOTTERYITEMTYPE type, int itemSelector, int count) {
    return engine::createAutoreleased<LotteryItem>(type, itemSelector, count);
}

bool LotteryItem::init(LOTTERYITEMTYPE type, int itemSelector, int count) {
    m_type = type;
    m_itemSelector = itemSelector;
    m_count = count;
    return true;
}

void LotteryItem::reward() const {
    // The sign test also guards the cast below: a count of -1 would become 4294967295 items.
    if (m_type != LOTTERYITEMTYPE_ITEM || m_count <= 0) return;
    UserDataManager* record = UserDataManager::sharedUserDataManager();
    const auto count = static_cast<std::uint32_t>(m_count);
    switch (m_itemSelector) {
        case 0: record->addItem("2001", count); break;
        case 1: record->addItem("1005", count); break;
        case 2:
            record->addItem("1005", count);
            record->addItem("2001", count);
            break;
        default: break;
    }
}

/*
 * Stacks rows of varying height in a container node and keeps cells just for the rows that overlap
 * the view. reloadData measures the rows into m_offsets, sizes the container and scrolls to the
 * top; scrolling then moves the container, and both end in updateVisibleCells, which retires and
 * fetches cells. Retired cells wait in m_freeCells until the data source takes them back through
 * dequeueCell. Touches drive the same path: a drag ends in setContentOffset, while a tap looks up
 * its cell from the row offsets.
 */
#include "engine/ui/TableView.h"

#include <algorithm>

#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
constexpr float kTapSlop = 10;
}

TableViewCell* TableViewCell::create() { return createAutoreleased<TableViewCell>(); }

TableView* TableView::create(TableViewDataSource* dataSource, Size viewSize) {
    if (!dataSource) return nullptr;
    return createAutoreleasedBy<TableView>(&TableView::initWithViewSize, dataSource, viewSize);
}

bool TableView::initWithViewSize(TableViewDataSource* dataSource, Size viewSize) {
    if (!Layer::init()) return false;
    m_dataSource = dataSource;
    m_container = Node::create();
    addChild(m_container.get());
    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    // The size must be set before reloadData, which derives the container's height and its
    // starting offset from it.
    setViewSize(viewSize);
    reloadData();
    return true;
}

void TableView::setViewSize(Size size) {
    m_viewSize = size;
    Node::setContentSize(size);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    // Setting the same order again keeps the scroll position; a real change moves the rows, so it
    // reloads and returns to the top.
    if (order == m_fillOrder) return;
    m_fillOrder = order;
    reloadData();
}

void TableView::reloadData() {
    for (auto& entry : m_cells) {
        // The delegate hears first, while the cell still holds its content; reset comes after.
        if (m_delegate) m_delegate->tableCellWillRecycle(this, entry.second.get());
        entry.second->reset();
        m_container->removeChild(entry.second.get(), true);
        m_freeCells.push_back(entry.second);
    }
    m_cells.clear();
    unsigned count = m_dataSource ? m_dataSource->numberOfCellsInTableView(this) : 0;
    // One entry more than there are rows, so back() is the total height and is valid even with no
    // rows. Heights 40, 60 and 50 give 0, 40, 100, 150.
    m_offsets.assign(count + 1, 0);
    for (unsigned i = 0; i < count; ++i)
        m_offsets[i + 1] = m_offsets[i] + m_dataSource->tableCellSizeForIndex(this, i).height;
    float height = std::max(m_offsets.back(), m_viewSize.height);
    m_container->setContentSize(Size(m_viewSize.width, height));
    m_container->setPosition(minContainerOffset());
    updateVisibleCells();
}

Vec2 TableView::minContainerOffset() const {
    // Zero or negative once reloadData has made the container at least as tall as the view:
    // content of 1000 in a view of 300 gives -700, which shows its top 300 points.
    return Vec2(0, m_viewSize.height - m_container->getContentSize().height);
}

void TableView::setContentOffset(Vec2 offset) {
    float y = std::clamp(offset.y, minContainerOffset().y, maxContainerOffset().y);
    m_container->setPosition(0, y);
    updateVisibleCells();
}

// Bottom edge of a row in container coordinates. With offsets 0, 40, 100, 150 and a container 300
// high, row 1 starts at 300 - 150 + 40 = 190 for BottomUp and at 300 - 100 = 200 for TopDown.
float TableView::cellBottom(unsigned idx) const {
    const float height = m_container->getContentSize().height;
    const float total = m_offsets.back();
    // Cells hang from the top when they do not fill the view.
    if (m_fillOrder == VerticalFillOrder::BottomUp) return height - total + m_offsets[idx];
    return height - m_offsets[idx + 1];
}

// Scans for the row containing y. The top edge is excluded, so a shared edge belongs to the upper
// row. Returns the row count when no row matches, an index for which cellAtIndex finds nothing.
unsigned TableView::indexAtContentY(float y) const {
    const unsigned count = static_cast<unsigned>(m_offsets.size()) - 1;
    for (unsigned i = 0; i < count; ++i) {
        float bottom = cellBottom(i);
        float top = bottom + (m_offsets[i + 1] - m_offsets[i]);
        if (y >= bottom && y < top) return i;
    }
    return count;
}

void TableView::updateVisibleCells() {
    if (!m_dataSource) return;
    const unsigned count = static_cast<unsigned>(m_offsets.size()) - 1;
    // The visible band in container coordinates: at position -700 with a view of 300 it runs from
    // 700 to 1000. A row that merely touches an edge counts as out of view.
    const float low = -m_container->getPositionY();
    const float high = low + m_viewSize.height;
    // Retire cells that left the view first, so their cells can be reused right away.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        unsigned i = it->first;
        float bottom = cellBottom(i), top = bottom + (m_offsets[i + 1] - m_offsets[i]);
        if (i < count && top > low && bottom < high) {
            ++it;
            continue;
        }
        if (m_delegate) m_delegate->tableCellWillRecycle(this, it->second.get());
        it->second->reset();
        m_container->removeChild(it->second.get(), true);
        m_freeCells.push_back(it->second);
        it = m_cells.erase(it);
    }
    for (unsigned i = 0; i < count; ++i) {
        float bottom = cellBottom(i), top = bottom + (m_offsets[i + 1] - m_offsets[i]);
        if (top <= low || bottom >= high || m_cells.count(i)) continue;
        TableViewCell* cell = m_dataSource->tableCellAtIndex(this, i);
        // The row stays empty, and the data source is asked again on the next update while the row
        // is in view.
        if (!cell) continue;
        cell->setIdx(i);
        cell->setAnchorPoint(Vec2(0, 0));
        cell->setPosition(0, bottom);
        if (cell->getParent() != m_container.get()) {
            // Detached without cleanup, since the cell is only moving to another parent.
            if (cell->getParent()) cell->removeFromParent(false);
            m_container->addChild(cell);
        }
        // A data source may return a queued cell without calling dequeueCell. Left in the queue,
        // it could be handed out for a second row while still shown.
        m_freeCells.erase(
            std::remove_if(m_freeCells.begin(), m_freeCells.end(),
                           [cell](const Ref<TableViewCell>& c) { return c.get() == cell; }),
            m_freeCells.end());
        m_cells[i] = cell;
    }
}

TableViewCell* TableView::cellAtIndex(unsigned idx) const {
    auto it = m_cells.find(idx);
    return it == m_cells.end() ? nullptr : it->second.get();
}

TableViewCell* TableView::dequeueCell() {
    if (m_freeCells.empty()) return nullptr;
    // The queue's reference goes to the pool, so the caller gets an autoreleased cell.
    TableViewCell* cell = m_freeCells.back().get();
    // Retained before pop_back, which drops the queue's reference and could otherwise destroy the
    // cell; autorelease balances this retain.
    cell->retain();
    cell->autorelease();
    m_freeCells.pop_back();
    return cell;
}

std::vector<unsigned> TableView::indicesInView() const {
    std::vector<unsigned> indices;
    for (const auto& entry : m_cells) indices.push_back(entry.first);
    return indices;
}

bool TableView::isInView(Vec2 world) const {
    Vec2 local = convertToNodeSpace(world);
    return Rect(0, 0, m_viewSize.width, m_viewSize.height).containsPoint(local);
}

TableViewCell* TableView::cellAtPoint(Vec2 world) const {
    Vec2 local = m_container->convertToNodeSpace(world);
    return cellAtIndex(indexAtContentY(local.y));
}

void TableView::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(),
                                                                       true);
}

bool TableView::touchBegan(Touch* touch) {
    // One touch at a time: a second finger is refused until the first ends or is cancelled.
    if (m_touching || !isRunning()) return false;
    // A hidden ancestor hides the table too, so the whole parent chain is checked.
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    if (!isInView(touch->getLocation())) return false;
    m_touching = true;
    m_dragged = false;
    m_touchStart = touch->getLocation();
    m_touchedCell = cellAtPoint(touch->getLocation());
    if (m_touchedCell && m_delegate) m_delegate->tableCellHighlight(this, m_touchedCell.get());
    return true;
}

void TableView::touchMoved(Touch* touch) {
    if (!m_touching) return;
    // Exactly 10 points is still a tap. Once passed, the touch stays a drag even if the finger
    // returns, and dropping m_touchedCell keeps touchEnded from reporting a tap.
    if (!m_dragged && touch->getLocation().distance(m_touchStart) > kTapSlop) {
        m_dragged = true;
        if (m_touchedCell && m_delegate)
            m_delegate->tableCellUnhighlight(this, m_touchedCell.get());
        m_touchedCell = nullptr;
    }
    if (m_dragged) {
        // Scroll by the finger's move, measured in the table's own space.
        Vec2 now = convertToNodeSpace(touch->getLocation());
        Vec2 before = convertToNodeSpace(touch->getPreviousLocation());
        setContentOffset(Vec2(0, m_container->getPositionY() + (now.y - before.y)));
    }
}

void TableView::touchEnded(Touch* touch) {
    if (!m_touching) return;
    m_touching = false;
    // The local reference keeps the cell alive through the delegate calls, even if one of them
    // reloads the table.
    Ref<TableViewCell> cell = m_touchedCell;
    m_touchedCell = nullptr;
    if (!cell || m_dragged) return;
    if (m_delegate) {
        m_delegate->tableCellUnhighlight(this, cell.get());
        // Looked up again at the release point: the finger may have slid onto a neighbouring cell
        // within the slop, which is no tap.
        if (cellAtPoint(touch->getLocation()) == cell.get())
            m_delegate->tableCellTouched(this, cell.get());
    }
}

void TableView::touchCancelled(Touch* touch) {
    if (!m_touching) return;
    m_touching = false;
    if (m_touchedCell && m_delegate) m_delegate->tableCellUnhighlight(this, m_touchedCell.get());
    m_touchedCell = nullptr;
}

void TableView::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    AffineTransform world = parentTransform.concat(nodeToParentTransform());
    // The clip rectangle is in world space, hence the concatenated transform. Each push needs its
    // pop after the children are drawn.
    renderer.pushClipRect(world.apply(Rect(0, 0, m_viewSize.width, m_viewSize.height)));
    Layer::visit(renderer, parentTransform);
    renderer.popClipRect();
}

}  // namespace engine

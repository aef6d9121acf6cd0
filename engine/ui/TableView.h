#pragma once

#include <map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace engine {

class TableView;

/// A row of a TableView; the data source fills it.
class TableViewCell : public Node {
public:
    static TableViewCell* create();
    /// Index of the row it shows.
    unsigned getIdx() const { return m_idx; }
    void setIdx(unsigned idx) { m_idx = idx; }
    /// Called when the cell is taken out of view for reuse.
    virtual void reset() {}
    const char* className() const override { return "TableViewCell"; }

private:
    unsigned m_idx = 0;
};

/// Where a table's cells come from.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual unsigned numberOfCellsInTableView(TableView* table) = 0;
    /// The cell for row `idx` (autoreleased; the table retains it while shown).
    virtual TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) = 0;
    /// Size of every cell, unless tableCellSizeForIndex says otherwise.
    virtual Size cellSizeForTable(TableView* table) { return Size(); }
    virtual Size tableCellSizeForIndex(TableView* table, unsigned idx) {
        return cellSizeForTable(table);
    }
};

/// Told about touches on cells.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {}
};

/// Which end of a vertical table row 0 sits at.
enum class VerticalFillOrder {
    BottomUp,  ///< row 0 is the lowest cell (the default)
    TopDown,   ///< row 0 is the highest cell
};

/// A vertical list of cells in a clipped view that scrolls with a finger.
///
/// The position places the view's lower left corner (the anchor is ignored). The content
/// starts scrolled so that its top shows; when the cells are fewer than the view is tall,
/// they hang from the top. Only cells in view exist; those leaving it go to a reuse queue
/// (dequeueCell). The data source and delegate are not retained. Touches: targeted at
/// priority 0, claimed inside the view; a touch that moves less than 10 points is a tap
/// and tells the delegate which cell it hit.
class TableView : public Layer {
public:
    /// Autoreleased table of `viewSize` points, or nullptr without a data source.
    static TableView* create(TableViewDataSource* dataSource, Size viewSize);
    bool initWithViewSize(TableViewDataSource* dataSource, Size viewSize);

    void setDataSource(TableViewDataSource* dataSource) { m_dataSource = dataSource; }
    TableViewDataSource* getDataSource() const { return m_dataSource; }
    void setDelegate(TableViewDelegate* delegate) { m_delegate = delegate; }
    TableViewDelegate* getDelegate() const { return m_delegate; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return m_fillOrder; }

    /// Asks the data source again for everything and scrolls to the top.
    void reloadData();
    /// The cell of row `idx` if it is in view, else nullptr.
    TableViewCell* cellAtIndex(unsigned idx) const;
    /// A cell that left the view, for the data source to reuse, or nullptr.
    TableViewCell* dequeueCell();

    Size getViewSize() const { return m_viewSize; }
    void setViewSize(Size size);
    /// Size of all cells together (at least the view's height) is the container's size.
    /// The container's offset: y = 0 shows the content's bottom at the view's bottom.
    Vec2 getContentOffset() const { return m_container->getPosition(); }
    /// Scrolls, clamped between minContainerOffset and maxContainerOffset.
    void setContentOffset(Vec2 offset);
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return Vec2(0, 0); }
    /// The node the cells are children of.
    Node* getContainer() const { return m_container.get(); }
    /// The rows that have a cell now, ascending.
    std::vector<unsigned> indicesInView() const;

    void registerWithTouchDispatcher() override;
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    const char* className() const override { return "TableView"; }

private:
    float cellBottom(unsigned idx) const;
    void updateCellPositions();
    void updateVisibleCells();
    unsigned indexAtContentY(float y) const;
    TableViewCell* cellAtPoint(Vec2 world) const;
    bool isInView(Vec2 world) const;

    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    Ref<Node> m_container;
    Size m_viewSize;
    VerticalFillOrder m_fillOrder = VerticalFillOrder::BottomUp;
    std::vector<float> m_offsets;  // from the content's bottom (BottomUp) or top, per row + end
    std::map<unsigned, Ref<TableViewCell>> m_cells;
    std::vector<Ref<TableViewCell>> m_freeCells;
    bool m_touching = false;
    bool m_dragged = false;
    Vec2 m_touchStart;
    Ref<TableViewCell> m_touchedCell;
};

}  // namespace engine

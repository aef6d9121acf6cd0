#pragma once

#include <string>

#include "engine/ui/TableView.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

class GameLocalRankingLayer;

/// Told when the local ranking popup has closed.
class GameLocalRankingLayerDelegate {
public:
    virtual ~GameLocalRankingLayerDelegate() = default;
    /// Called after the popup has removed itself.
    virtual void onCloseLocalRankingLayer(GameLocalRankingLayer* layer) = 0;
};

/// The popup of the player's best rounds (best first) and the five rank-group emblems.
/// Groups reached since the last opening play their unlock one after the other; the current
/// group's emblem then pulses.
class GameLocalRankingLayer : public engine::Layer,
                              public engine::TableViewDataSource,
                              public engine::TableViewDelegate {
public:
    static constexpr int kGroupCount = 5;
    static constexpr int kEmblemTag = 1000;
    /// Seconds one group's unlock animation takes (17 frames of 0.1 s).
    static constexpr float kUnlockTime = 1.7f;

    /// Autoreleased popup; the caller sets its delegate and calls show().
    static GameLocalRankingLayer* localRankingLayer();
    bool init() override;

    /// Not owned; may be null.
    void setDelegate(GameLocalRankingLayerDelegate* delegate) { m_delegate = delegate; }
    GameLocalRankingLayerDelegate* getDelegate() const { return m_delegate; }

    /// Adds the popup to the running scene and pops the panel in.
    void show();
    /// As show(), inside `parent` (a scene the driver starts, before it runs).
    void showIn(engine::Node* parent);
    /// Pops the panel out, then removes the popup and tells the delegate.
    void hide();
    void showAnimatedEnd();
    void hideAnimatedEnd();
    void maskTouchDown(engine::Object* sender);
    void showLocalRankGroupEffect();

    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    engine::Size cellSizeForTable(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override {}

    engine::Sprite* getPanel() const { return m_panel; }
    engine::TableView* getTable() const { return m_table; }
    /// Emblem k (0 … 4) above the list.
    engine::Sprite* getEmblem(int k) const;
    /// The pulse on the current group's emblem; null when no group is reached.
    engine::Sprite* getGroupFlash() const { return m_groupFlash; }

    bool hasDriverState() const override { return true; }
    void writeDriverState(engine::JsonWriter& json) const override;
    const char* className() const override { return "GameLocalRankingLayer"; }

private:
    GameLocalRankingLayerDelegate* m_delegate = nullptr;  // not owned
    bool m_closing = false;
    // Children, held by the tree.
    engine::Sprite* m_panel = nullptr;
    engine::TableView* m_table = nullptr;
    engine::Sprite* m_groupFlash = nullptr;
};

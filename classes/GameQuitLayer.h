#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class MenuItemSprite;
class Sprite;
}  // namespace engine

/// The quit question in the game's own look: a board over the dimmed screen asking whether
/// the player is leaving, with "退出" and "继续玩". A host whose exit confirmation is the game's
/// (the desktop) asks for it with kGameAskToQuitNotification; "退出" posts
/// kGameQuitNotification, on which that host ends the app. "继续玩" and Back close it.
class GameQuitLayer : public engine::Layer {
public:
    /// Tag of the question in the running scene: at most one is open.
    static constexpr int kTag = 7301;

    /// Autoreleased question, or nullptr when its board is missing.
    static GameQuitLayer* layer();
    bool init() override;

    /// Opens a question over the running scene unless one is open; the open one.
    static GameQuitLayer* showOverRunningScene();
    /// The question open in the running scene, or nullptr.
    static GameQuitLayer* openInRunningScene();

    /// "退出": asks the host to end the app.
    void quitButtonDown(engine::Object* sender);
    /// "继续玩" (or Back): pops the board out and removes the question.
    void stayButtonDown(engine::Object* sender);
    bool isClosing() const { return m_closing; }

    engine::Sprite* getBoard() const { return m_board; }
    engine::MenuItemSprite* getQuitButton() const { return m_quit; }
    engine::MenuItemSprite* getStayButton() const { return m_stay; }

    const char* className() const override { return "GameQuitLayer"; }
    bool hasDriverState() const override { return true; }
    void writeDriverState(engine::JsonWriter& json) const override;

private:
    bool m_closing = false;
    // Children, held by the tree.
    engine::Sprite* m_board = nullptr;
    engine::MenuItemSprite* m_quit = nullptr;
    engine::MenuItemSprite* m_stay = nullptr;
};

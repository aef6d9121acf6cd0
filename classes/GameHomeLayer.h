#pragma once

#include <string>
#include <vector>

#include "GameAlbumLayer.h"
#include "GameOpenedPopup.h"
#include "engine/scene/Layer.h"

namespace engine {
class Menu;
class MenuItemToggle;
}  // namespace engine

/// The front door: start, help, lottery wheel and the music switch; the first-visit gift until
/// it is accepted, and once per process after a round the login reward; and the card album.
/// Building it unlocks the ordinary and add-time items and raises the ordinary items' levels.
class GameHomeLayer : public engine::Layer, public GameAlbumLayerDelegate {
public:
    /// Autoreleased home layer; null when its art is missing (logged).
    static GameHomeLayer* layer();
    /// Images of the first frame on a new player's record (the first-visit gift over the
    /// screen), one from each picture file it draws from; start-up decodes their files early.
    static std::vector<std::string> firstFrameImages();
    bool init() override;
    ~GameHomeLayer() override;
    void onEnterTransitionDidFinish() override;
    /// The host asks for the game's quit question (kGameAskToQuitNotification): opens it.
    void hostAsksToQuit(engine::Object* object);

    void startButtonDown(engine::Object* sender);
    void helpButtonDown(engine::Object* sender);
    void lotteryButtonDown(engine::Object* sender);
    /// Opens the basic tutorial without its play-afterwards flag.
    void teachingButtonDown(engine::Object* sender);
    /// Opens the card album; the layer is suspended (no touches, nothing moves) until it closes.
    void albumButtonDown(engine::Object* sender);
    /// The album closed: the layer resumes and "homeBack.mp3" starts again.
    void onCloseAlbumLayer(GameAlbumLayer* layer) override;
    bool isSuspended() const { return m_suspended; }
    /// The toggle's state 1 pauses music and effects, state 0 resumes them.
    void musicButtonDown(engine::Object* toggle);
    /// The first-visit gift was accepted: grants it once for good, then the login step.
    void freeBoxOk(engine::Object* sender);
    /// The first-visit gift was closed: it stays due; the login step.
    void freeBoxCancel(engine::Object* sender);

    engine::Menu* getMainMenu() const { return m_mainMenu; }
    engine::MenuItemToggle* getMusicToggle() const { return m_musicToggle; }

    bool hasDriverState() const override { return true; }
    void writeDriverState(engine::JsonWriter& json) const override;
    const char* className() const override { return "GameHomeLayer"; }

private:
    /// Opens the login reward when a round has been started and it has not opened yet.
    void openLoginRewardIfDue();

    engine::Menu* m_mainMenu = nullptr;  // a child, held by the tree
    engine::MenuItemToggle* m_musicToggle = nullptr;
    bool m_freeBoxShown = false;
    bool m_suspended = false;
    GameOpenedPopup<GameAlbumLayer> m_album;
};

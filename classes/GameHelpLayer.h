#pragma once

#include <string>

#include "engine/scene/Layer.h"

namespace engine {
class MenuItem;
}

/// The help page: one full-window picture over a clear modal layer. Tapping it closes it or,
/// when it was opened with its play-afterwards flag, goes on to a round. Making it marks the
/// first-play help as seen ("game_first").
class GameHelpLayer : public engine::Layer {
public:
    /// Autoreleased help page; null when its art is missing (logged).
    static GameHelpLayer* create();
    bool init() override;

    /// Set by the opener before adding the page: a tap then starts a round.
    void setPlayAfterwards(bool playAfterwards) { m_playAfterwards = playAfterwards; }
    bool isPlayAfterwards() const { return m_playAfterwards; }
    int getPageCount() const { return m_page; }

    /// The page was tapped: reacts once, then closes or goes on to play.
    void menuNext(engine::Object* sender);

    void onEnter() override;
    void onExit() override;

    bool hasDriverState() const override { return true; }
    void writeDriverState(engine::JsonWriter& json) const override;
    const char* className() const override { return "GameHelpLayer"; }

private:
    int m_page = 0;
    bool m_playAfterwards = false;
    engine::MenuItem* m_pageItem = nullptr;  // a child of the menu
    std::string m_loadedImage;
};

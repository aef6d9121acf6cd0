#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/TransitionScene.h"

namespace engine {
class LayerColor;
class RenderTexture;
class Sprite;
}  // namespace engine

/// The change of screen behind a mask: the outgoing screen, frozen into a picture, closes
/// behind a shrinking shape until the window is black; after a short hold a second shape
/// grows and reveals a picture of the incoming screen (taken on the first tick after entry, one
/// screen render per frame), which then takes over.
class GameTransitionMask : public engine::TransitionScene {
public:
    /// Seconds of black between the two shapes.
    static constexpr float kHoldTime = 0.2f;
    /// Scale of a mask image that leaves the whole window open.
    static constexpr float kOpenScale = 15;

    /// Autoreleased transition to `scene` over `duration` seconds, or nullptr when the base
    /// set-up fails.
    static GameTransitionMask* create(float duration, engine::Scene* scene);
    /// The files of the mask's shapes. A start-up queues them for decoding on worker threads,
    /// so that the first change of screen decodes nothing on its entry frame.
    static std::vector<std::string> maskImageNames();

    void onEnter() override;
    /// Draws nothing of its own: only the overlay's pictures are seen (the scenes themselves
    /// when no off-screen image could be made).
    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform) override;

    /// The midpoint: the incoming picture replaces the outgoing one and the second shape opens.
    void startInAnimated();
    /// The second shape is fully open: stops the per-tick composite.
    void endInAnimated();
    /// The first tick takes the incoming picture, later ones load a mask image a tick until
    /// all are cached.
    void gameTransitionSchedule(float dt);

    bool isClosing() const { return m_closing; }
    /// Numbers (1 … 5) of the mask images drawn for the two shapes; 0 before entry.
    int getClosingMaskIndex() const { return m_closingMaskIndex; }
    int getOpeningMaskIndex() const { return m_openingMaskIndex; }
    engine::Sprite* getClosingMask() const { return m_closingMask; }
    engine::Sprite* getOpeningMask() const { return m_openingMask; }

    const char* className() const override { return "GameTransitionMask"; }

private:
    class Window;

    void completeWithoutPictures();
    /// Renders the incoming scene into its picture, once.
    void takeIncomingPicture();
    /// Loads the next mask image that is not cached yet, if any.
    void preloadMaskImage();
    void finishTransition();

    bool m_closing = false;
    bool m_withoutPictures = false;
    bool m_incomingPictureTaken = false;
    engine::LayerColor* m_overlay = nullptr;  // a child, held by the tree
    Window* m_window = nullptr;               // a child of the overlay
    engine::Ref<engine::RenderTexture> m_outgoingPicture;
    engine::Ref<engine::RenderTexture> m_incomingPicture;
    engine::Ref<engine::Sprite> m_closingMask;
    engine::Ref<engine::Sprite> m_openingMask;
    int m_closingMaskIndex = 0;
    int m_openingMaskIndex = 0;
    int m_nextMaskToPreload = 1;
};

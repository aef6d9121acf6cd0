#include "GameTransitionMask.h"

#include "GameRandom.h"

#include <cstdio>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/io/FileUtils.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/LayerColor.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"

using namespace engine;

namespace {

constexpr int kMaskCount = 5;

// The percent draw over the five mask images: 1 … 5.
int randomMaskIndex() { return percentDrawIndex(kMaskCount) + 1; }

std::string maskImageName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "mask_%d.png", index);
    return name;
}

Sprite* maskSprite(int index) { return Sprite::create(maskImageName(index)); }

// Window-sized images come from the renderer's pool: a change of screen allocates none.
RenderTexture* windowPicture(Size window) {
    const int width = static_cast<int>(window.width), height = static_cast<int>(window.height);
    Renderer* renderer = Renderer::current();
    RenderTexture* picture = renderer ? renderer->renderTargetPool().acquire(width, height)
                                      : RenderTexture::create(width, height);
    if (!picture) return nullptr;
    picture->setPosition(window.width / 2, window.height / 2);
    return picture;
}

// Renders `node` once into `picture`, in window coordinates (a pooled picture holds an old
// frame, so it starts clear).
void renderInto(RenderTexture* picture, Node* node) {
    picture->beginWithClear(0, 0, 0, 0);
    if (node) picture->drawNode(node);
    picture->end();
}

}  // namespace

// Shows a picture through a mask: the picture where the mask is opaque, black where it is
// clear and outside it. The frame starts cleared to black, so the picture is drawn only inside
// the mask's bounds and then multiplied by the mask's alpha: two passes the size of the shape,
// drawn straight to the screen (an off-screen composite sampled in the frame that drew it made
// the frame wait for the driver).
class GameTransitionMask::Window : public Node {
public:
    static Window* create() { return createAutoreleased<Window>(); }
    bool init() override { return Node::init(); }

    void show(RenderTexture* picture, Sprite* mask) {
        m_picture = picture;
        m_mask = mask;
    }

    void draw(Renderer& renderer, const AffineTransform& transform) override {
        if (!m_picture || !m_mask || !m_mask->getParent()) return;
        if (m_mask->getScaleX() == 0 || m_mask->getScaleY() == 0) return;
        const Rect shape =
            m_mask->nodeToWorldTransform().apply(Rect(Vec2(), m_mask->getContentSize()));
        renderer.pushClipRect(shape);
        m_picture->visit(renderer, transform);
        const BlendFunc onScreen = m_mask->getBlendFunc();
        const bool shown = m_mask->isVisible();
        m_mask->setBlendFunc(BlendFunc{GL_ZERO, GL_SRC_ALPHA});
        m_mask->setVisible(true);
        m_mask->visit(renderer, m_mask->getParent()->nodeToWorldTransform());
        m_mask->setVisible(shown);
        m_mask->setBlendFunc(onScreen);
        renderer.popClipRect();
    }

private:
    Ref<RenderTexture> m_picture;
    Ref<Sprite> m_mask;
};

std::vector<std::string> GameTransitionMask::maskImageNames() {
    std::vector<std::string> names;
    for (int index = 1; index <= kMaskCount; ++index) names.push_back(maskImageName(index));
    return names;
}

GameTransitionMask* GameTransitionMask::create(float duration, Scene* scene) {
    return createAutoreleasedBy<GameTransitionMask>(&GameTransitionMask::initWithDuration, duration,
                                                    scene);
}

void GameTransitionMask::onEnter() {
    TransitionScene::onEnter();

    Size window = Director::getInstance()->getWinSize();
    m_overlay = LayerColor::create(Color4B{0, 0, 0, 0}, window.width, window.height);
    // The overlay itself is clear; what it holds must still be seen.
    m_overlay->setCascadeOpacityEnabled(false);

    // The incoming picture is not seen before the midpoint: it is drawn on the first tick
    // that finds the incoming screen's pictures loaded (takeIncomingPicture), so the entry
    // frame renders one screen, not two, and waits for no picture still decoding.
    m_incomingPicture = windowPicture(window);
    if (!m_incomingPicture) {
        completeWithoutPictures();
        return;
    }

    m_outgoingPicture = windowPicture(window);
    if (!m_outgoingPicture) {
        completeWithoutPictures();
        return;
    }
    renderInto(m_outgoingPicture, getOutScene());

    m_closingMaskIndex = randomMaskIndex();
    m_openingMaskIndex = randomMaskIndex();
    m_closingMask = maskSprite(m_closingMaskIndex);
    m_openingMask = maskSprite(m_openingMaskIndex);
    if (!m_closingMask) m_closingMask = Sprite::create();
    if (!m_openingMask) m_openingMask = Sprite::create();
    m_closingMask->setPosition(window.width / 2, window.height / 2);
    m_closingMask->setBlendFunc(BlendFunc::replace());
    m_closingMask->setScale(kOpenScale);
    m_openingMask->setPosition(window.width / 2, window.height / 2);
    m_openingMask->setBlendFunc(BlendFunc{GL_ZERO, GL_ONE});
    m_openingMask->setScale(0);
    // The masks are seen only through the window, which draws them itself; in the tree they
    // run their actions.
    m_closingMask->setVisible(false);
    m_openingMask->setVisible(false);

    m_window = Window::create();
    m_window->show(m_outgoingPicture, m_closingMask);

    m_overlay->addChild(m_closingMask, -2);
    m_overlay->addChild(m_openingMask, -1);
    m_overlay->addChild(m_window, 3);
    m_closing = true;
    addChild(m_overlay, 2);

    schedule(schedule_selector(GameTransitionMask::gameTransitionSchedule), 0.01f);

    float half = (getDuration() - kHoldTime) * 0.5f;
    m_closingMask->runAction(
        Sequence::create({ScaleTo::create(half, 0), DelayTime::create(kHoldTime),
                          CallFunc::create([this] { startInAnimated(); })}));
}

void GameTransitionMask::draw(Renderer& renderer, const AffineTransform& transform) {
    if (m_withoutPictures) TransitionScene::draw(renderer, transform);
}

void GameTransitionMask::gameTransitionSchedule(float dt) {
    if (m_incomingPictureTaken) {
        preloadMaskImage();
    } else if (!TextureCache::getInstance()->hasPendingLoads()) {
        takeIncomingPicture();
    }
}

void GameTransitionMask::takeIncomingPicture() {
    if (m_incomingPictureTaken) return;
    m_incomingPictureTaken = true;
    // At the midpoint at the latest, whatever the workers have not finished is waited for.
    TextureCache::getInstance()->finishPendingLoads();
    renderInto(m_incomingPicture, getInScene());
}

void GameTransitionMask::preloadMaskImage() {
    // A later change of screen then finds both of its masks cached and decodes no image on
    // its entry frame. One image per tick, so no frame decodes more than one.
    TextureCache* cache = TextureCache::getInstance();
    while (m_nextMaskToPreload <= kMaskCount) {
        const std::string name = maskImageName(m_nextMaskToPreload++);
        if (cache->textureForKey(name) || cache->hasImageRegion(name)) continue;
        // A missing image is reported where a transition draws it, not here as well.
        if (FileUtils::getInstance().isFileExist(name)) cache->addImage(name);
        return;
    }
}

void GameTransitionMask::startInAnimated() {
    // A transition short enough to reach its midpoint before its first tick.
    takeIncomingPicture();
    m_closing = false;
    m_window->show(m_incomingPicture, m_openingMask);
    float half = (getDuration() - kHoldTime) * 0.5f;
    m_openingMask->runAction(Sequence::create({ScaleTo::create(half, kOpenScale),
                                               CallFunc::create([this] { endInAnimated(); }),
                                               CallFunc::create([this] { finishTransition(); })}));
}

void GameTransitionMask::endInAnimated() {
    unschedule(schedule_selector(GameTransitionMask::gameTransitionSchedule));
}

void GameTransitionMask::finishTransition() {
    // Shown without its picture (none could be made), the screen needs its own.
    TextureCache::getInstance()->finishPendingLoads();
    hideOutShowIn();
    finish();
}

void GameTransitionMask::completeWithoutPictures() {
    // Without off-screen images nothing can be shown, but the change of screen must still
    // happen, and on the same schedule as with them.
    m_withoutPictures = true;
    runAction(Sequence::create(
        {DelayTime::create(getDuration()), CallFunc::create([this] { finishTransition(); })}));
}

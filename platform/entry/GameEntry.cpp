#include "platform/entry/GameEntry.h"

#include <memory>

#include "GameApplication.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace platform {

namespace {

engine::Application* g_application = nullptr;  // never destroyed: it lives with the process
std::unique_ptr<engine::Renderer> g_ownView;

}  // namespace

void gameRendererInit(int width, int height) {
    engine::Director* director = engine::Director::getInstance();
    if (!g_application && !director->getRenderer()) {
        director->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        // A host that draws off-screen has made its renderer already; a window host has not.
        engine::Renderer* view = engine::Renderer::current();
        if (!view) {
            g_ownView = std::make_unique<engine::Renderer>();
            if (!g_ownView->init()) {
                ENGINE_LOG_ERROR("gameRendererInit: the renderer could not be set up");
                g_ownView.reset();
                return;
            }
            g_ownView->setFramebuffer(0, width, height);
            view = g_ownView.get();
        }
        GameApplication::setGLView(view);
        g_application = createGameApplication();
        g_application->run();
        return;
    }
    engine::Renderer* view = engine::Renderer::current();
    if (view) {
        if (view == g_ownView.get()) view->setFramebuffer(0, width, height);
        view->restoreContext();
    }
    engine::NotificationCenter::getInstance()->postNotification("event_come_to_foreground");
}

engine::Application* gameApplication() { return g_application; }

}  // namespace platform

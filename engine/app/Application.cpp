/*
 * Registers the current application and turns launch and background changes into calls to its
 * hooks. The Director is told after the application's own hook has run. Flags let the launch
 * happen once and drop repeated background or foreground events.
 */
#include "engine/app/Application.h"

#include "engine/scene/Director.h"

namespace engine {

namespace {
Application* g_instance = nullptr;
}

Application* Application::getInstance() { return g_instance; }

Application::Application() { g_instance = this; }

Application::~Application() {
    // If a newer application has registered itself, destroying this one leaves that registration
    // in place.
    if (g_instance == this) g_instance = nullptr;
}

int Application::run() {
    if (!m_launched) {
        // Set before the hook, so a run() made from inside it does not launch again. Later calls
        // return the result of the first launch.
        m_launched = true;
        m_launchSucceeded = applicationDidFinishLaunching();
    }
    return m_launchSucceeded ? 0 : 1;
}

void Application::enterBackground() {
    if (m_inBackground) return;
    m_inBackground = true;
    applicationDidEnterBackground();
    Director::getInstance()->notifyEnterBackground();
}

void Application::enterForeground() {
    if (!m_inBackground) return;
    m_inBackground = false;
    applicationWillEnterForeground();
    Director::getInstance()->notifyEnterForeground();
}

}  // namespace engine

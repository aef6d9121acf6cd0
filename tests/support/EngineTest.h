#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/FrameRenderer.h"
#include "engine/scene/Node.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace enginetest {

/// A renderer reference for visit() in tests whose nodes never touch it (Node::draw and
/// the recording nodes below do not). The type is incomplete here, so nothing reads it.
inline engine::Renderer& fakeRenderer() {
    alignas(std::max_align_t) static unsigned char storage[1];
    return *reinterpret_cast<engine::Renderer*>(storage);
}

/// Records the director's frame hooks; hand it to Director::setRenderer.
class RecordingFrameRenderer : public engine::FrameRenderer {
public:
    explicit RecordingFrameRenderer(std::vector<std::string>* log) : m_log(log) {}
    void beginFrame() override { m_log->push_back("beginFrame"); }
    void endFrame() override { m_log->push_back("endFrame"); }
    engine::Renderer& renderer() override { return fakeRenderer(); }

private:
    std::vector<std::string>* m_log;
};

/// A node of type Base that writes its lifecycle and draw calls as "<name>.<event>" into
/// a shared log, before the base runs (so the log reads parent first).
template <class Base>
class Recording : public Base {
public:
    std::string name;
    std::vector<std::string>* log = nullptr;
    bool* destroyed = nullptr;

    ~Recording() override {
        if (destroyed) *destroyed = true;
    }
    void onEnter() override {
        note("enter");
        Base::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("entered");
        Base::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("exitStart");
        Base::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Base::onExit();
    }
    void cleanup() override {
        note("cleanup");
        Base::cleanup();
    }
    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform) override {
        note("draw");
        Base::draw(renderer, transform);
    }
    void note(const char* event) {
        if (log) log->push_back(name + "." + event);
    }
};

/// Makes an autoreleased, initialised Recording<Base>.
template <class Base>
Recording<Base>* makeRecording(const std::string& name, std::vector<std::string>* log) {
    auto* node = new Recording<Base>();
    node->init();
    node->autorelease();
    node->name = name;
    node->log = log;
    return node;
}

/// An action that never ends and counts its steps.
class CountingAction : public engine::FiniteTimeAction {
public:
    static CountingAction* create(int* steps) {
        auto* action = new CountingAction();
        action->m_steps = steps;
        action->setDuration(1000);
        action->autorelease();
        return action;
    }
    void step(float) override { ++*m_steps; }
    bool isDone() const override { return false; }
    CountingAction* clone() const override { return create(m_steps); }

private:
    int* m_steps = nullptr;
};

using LogCapture = testsupport::LogCapture;

/// The test world (testsupport::TestWorld) for engine tests: a known world around each test,
/// no leaked engine object, no uncaptured failed assertion.
class EngineTest : public testsupport::TestWorld {
protected:
    /// Shared by recording nodes; outlives the scenes the director ends in TearDown.
    std::vector<std::string> events;
};

}  // namespace enginetest

#pragma once

#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engine::testing {

constexpr float kFrame = 1.0f / 60;

// Running nodes on the director's action manager, stepped at 1/60 s (the test world checks
// for leaks).
class ActionTest : public ::testing::Test {
public:
    void TearDown() override {
        for (auto& node : m_nodes) node->cleanup();
        m_nodes.clear();
    }

    ActionManager* manager() const { return Director::getInstance()->getActionManager(); }

    /// A running node, kept until the end of the test.
    Node* node() {
        Node* n = Node::create();
        n->onEnter();
        m_nodes.emplace_back(n);
        return n;
    }

    /// Steps the actions by `count` frames, draining the pool after each as the director does.
    void frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            ++m_frame;
            manager()->update(kFrame);
            AutoreleasePool::current().drain();
        }
    }

    /// Steps until `target` has no actions; returns the number of frames (or -1 past `limit`).
    int framesUntilDone(Node* target, int limit = 10000) {
        for (int i = 1; i <= limit; ++i) {
            frame();
            if (target->numberOfRunningActions() == 0) return i;
        }
        return -1;
    }

    std::vector<Ref<Node>> m_nodes;
    int m_frame = 0;
};

}  // namespace engine::testing

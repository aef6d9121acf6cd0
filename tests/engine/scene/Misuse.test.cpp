// The engine's two tiers of errors: a call that breaks the API's contract is a failed
// assertion (which the test world rejects unless captured) and changes nothing; a fault in
// data is a logged error with its fallback, and no assertion.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/NotificationCenter.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"

using namespace engine;
using namespace enginetest;

namespace {

class MisuseTest : public EngineTest {
protected:
    Ref<Node> parent = Node::create();
    Ref<Node> child = Node::create();
};

TEST_F(MisuseTest, EachMisuseIsOneFailedAssertionAndChangesNothing) {
    Node* owner = Node::create();
    owner->addChild(child.get());
    Director* director = Director::getInstance();
    const struct {
        const char* name;
        std::function<void()> call;
        std::function<bool()> unchanged;
    } cases[] = {
        {"a null child", [&] { parent->addChild(nullptr); },
         [&] { return parent->getChildrenCount() == 0; }},
        {"a child that already has a parent", [&] { parent->addChild(child.get()); },
         [&] { return child->getParent() == owner && parent->getChildrenCount() == 0; }},
        {"a node inside itself", [&] { child->addChild(owner); },
         [&] { return child->getChildrenCount() == 0; }},
        {"reordering another node's child", [&] { parent->reorderChild(child.get(), 3); },
         [&] { return child->getZOrder() == 0; }},
        {"a null action", [&] { parent->runAction(nullptr); },
         [&] { return parent->numberOfRunningActions() == 0; }},
        {"a null selector", [&] { parent->schedule(nullptr, 0); }, [] { return true; }},
        {"running a null scene", [&] { director->runWithScene(nullptr); },
         [&] { return director->getRunningScene() == nullptr; }},
        {"changing to a null scene", [&] { director->replaceScene(nullptr); },
         [&] { return director->getNextScene() == nullptr; }},
        {"a null touch delegate",
         [&] { director->getTouchDispatcher()->addTargetedDelegate(nullptr, 0, true); },
         [] { return true; }},
        {"a null observer",
         [&] { NotificationCenter::getInstance()->addObserver(nullptr, nullptr, "x", nullptr); },
         [] { return true; }},
        {"fingers and points that do not pair",
         [&] {
             director->getTouchDispatcher()->touchesBegan({1, 2}, {Vec2(1, 1)});
         },
         [] { return true; }},
    };
    for (const auto& c : cases) {
        LogCapture capture;
        c.call();
        EXPECT_EQ(capture.assertions().size(), 1u) << c.name;
        EXPECT_TRUE(c.unchanged()) << c.name;
    }
}

TEST_F(MisuseTest, AFaultInDataIsALoggedErrorNotAnAssertion) {
    LogCapture capture;
    EXPECT_EQ(Sprite::create("no-such-picture.png"), nullptr);
    EXPECT_TRUE(capture.assertions().empty());
    EXPECT_FALSE(capture.errors().empty());
}

}  // namespace

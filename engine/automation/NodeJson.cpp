/*
 * Walks the scene graph from a given node and either writes it as nested JSON or collects the
 * nodes that match an image, frame or text. Both walks ask a node to describe itself and then
 * recurse through its children, with a transition's two scenes visited as extra branches. The
 * state dump for the running scene takes its start from the Director and, during a transition,
 * descends into the incoming scene instead. The functions keep nothing between calls; the open
 * objects and arrays in the shared JsonWriter are what the recursion carries along, so each begin
 * needs its end before the function returns.
 */
#include "engine/automation/NodeJson.h"

#include <functional>

#include "engine/automation/JsonWriter.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeDescription.h"
#include "engine/scene/TransitionScene.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

namespace {

// One paused manager is enough: a node whose actions are paused while its scheduled callbacks
// still run counts as paused.
bool isPaused(const Node* node) {
    Director* director = Director::getInstance();
    // The managers keep their books by pointer and never touch the node through it here.
    Node* target = const_cast<Node*>(node);
    return director->getScheduler()->isTargetPaused(target) ||
           director->getActionManager()->isTargetPaused(target);
}

void writeOptionalText(JsonWriter& json, const std::string& text) {
    if (text.empty()) {
        json.null();
    } else {
        json.value(text);
    }
}

// A transition draws its two scenes without holding them as children; the player sees
// both, so the dump and the searches walk them too (outgoing first, as drawn).
const TransitionScene* asTransition(const Node* node) {
    return dynamic_cast<const TransitionScene*>(node);
}

// Appends a node before its descendants, so `found` keeps the order of the walk across the
// recursion. `node` must not be null; the callers check the root, and the two scenes are checked
// below.
void collect(const Node* node, const std::function<bool(const NodeDescription&)>& matches,
             std::vector<const Node*>& found) {
    NodeDescription description;
    node->describe(description);
    if (matches(description)) found.push_back(node);
    if (const TransitionScene* transition = asTransition(node)) {
        if (transition->getOutScene()) collect(transition->getOutScene(), matches, found);
        if (transition->getInScene()) collect(transition->getInScene(), matches, found);
    }
    for (const Node* child : node->getChildren()) collect(child, matches, found);
}

}  // namespace

void writeClassName(JsonWriter& json, const Node* node) {
    if (node) {
        json.value(node->className());
    } else {
        json.null();
    }
}

namespace {

// Screens and popups in drawing order: a node's children with z < 0, the node, the rest.
void writeDriverStates(JsonWriter& json, const Node* node) {
    // With no running scene, writeGameJson passes null down to here and the result is an empty
    // "screens" array.
    if (!node) return;
    if (node->hasDriverState()) {
        json.beginObject().key("class").value(node->className());
        // The node adds its members to the object already opened here, after "class", so it has to
        // write key and value pairs and leave the object open.
        node->writeDriverState(json);
        json.endObject();
    }
    for (const Node* child : node->getChildren()) writeDriverStates(json, child);
}

}  // namespace

void writeGameJson(JsonWriter& json) {
    const Scene* scene = Director::getInstance()->getRunningScene();
    json.beginObject().key("scene");
    writeClassName(json, scene);
    json.key("screens").beginArray();
    auto* transition = dynamic_cast<const TransitionScene*>(scene);
    // "scene" above still names the transition's own class, while the screens come from the
    // incoming scene. A transition without an incoming scene is walked itself.
    writeDriverStates(json, transition && transition->getInScene()
                                ? static_cast<const Node*>(transition->getInScene())
                                : scene);
    json.endArray().endObject();
}

void writeNodeJson(JsonWriter& json, const Node* node) {
    if (!node) {
        json.null();
        return;
    }
    NodeDescription description;
    node->describe(description);
    Size size = node->getContentSize();
    // The content rectangle starts at the node's own origin and is carried into world space. A 100
    // by 50 node whose transform is a plain shift by (10, 20) gives x 10, y 20, width 100, height
    // 50.
    Rect box = node->nodeToWorldTransform().apply(Rect(0, 0, size.width, size.height));

    json.beginObject().key("class").value(node->className()).key("tag").value(node->getTag());
    json.key("image");
    writeOptionalText(json, description.image);
    json.key("frame");
    writeOptionalText(json, description.frame);
    json.key("text");
    // A label with empty text is written as "", which keeps it apart from a node without text;
    // image and frame turn empty into null.
    if (description.text) {
        json.value(*description.text);
    } else {
        json.null();
    }
    json.key("x")
        .value(box.origin.x)
        .key("y")
        .value(box.origin.y)
        .key("width")
        .value(box.size.width)
        .key("height")
        .value(box.size.height)
        .key("visible")
        .value(node->isVisible())
        .key("opacity")
        .value(static_cast<int>(node->getOpacity()))
        .key("z")
        .value(node->getZOrder())
        .key("actions")
        .value(node->numberOfRunningActions())
        .key("paused")
        .value(isPaused(node))
        .key("children")
        .beginArray();
    for (const Node* child : node->getChildren()) writeNodeJson(json, child);
    json.endArray();
    // Both keys appear for each transition, since the recursive call writes a missing scene as
    // null.
    if (const TransitionScene* transition = asTransition(node)) {
        json.key("outgoing");
        writeNodeJson(json, transition->getOutScene());
        json.key("incoming");
        writeNodeJson(json, transition->getInScene());
    }
    json.endObject();
}

// A node matching by both image and frame is listed once. A null root gives an empty list.
std::vector<const Node*> findNodesByImage(const Node* root, const std::string& name) {
    std::vector<const Node*> found;
    if (root) {
        collect(
            root, [&](const NodeDescription& d) { return d.image == name || d.frame == name; },
            found);
    }
    return found;
}

// Compares the whole text exactly, case included. A node without text does not match, even when
// `text` is empty.
std::vector<const Node*> findNodesByText(const Node* root, const std::string& text) {
    std::vector<const Node*> found;
    if (root) {
        collect(
            root, [&](const NodeDescription& d) { return d.text && *d.text == text; }, found);
    }
    return found;
}

}  // namespace engine

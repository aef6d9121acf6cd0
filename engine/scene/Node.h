#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/base/Ref.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Angle.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/scheduler/Selector.h"

namespace engine {

class Action;
class JsonWriter;
class Renderer;
class Scheduler;
class ActionManager;
struct NodeDescription;

/// The element of the scene graph.
///
/// Children are retained and drawn in ascending z-order; equal z keeps the order of adding.
/// A node's opacity and colour cascade: what is drawn is its own value times its parent's
/// displayed value, so a menu that fades in fades its items.
///
/// Every walk of a child list (drawing, enter, exit, clean-up, removing all) goes over the
/// list in place, by index, with one cursor, and stays safe while callbacks change the tree:
/// a child removed during a walk is erased and the cursors moved to match (no entry is
/// skipped or called twice); its release waits until the outermost walk of that list ends,
/// so a callback may remove itself, a sibling or its owner; a child added during a walk is
/// not part of it (it is entered by addChild itself and drawn from the next frame); and
/// sorting waits for the walk to end (until then getChildren() lists new children last).
class Node : public Object {
public:
    static constexpr int kInvalidTag = -1;

    /// Autoreleased empty node.
    static Node* create();
    Node();
    ~Node() override;
    virtual bool init();

    // -- Transform ----------------------------------------------------------------------
    /// Position of the anchor point in the parent's space, in points.
    virtual void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    /// Anchor in unit coordinates of the content size ((0.5, 0.5) is the centre).
    virtual void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return m_anchorPoint; }
    /// Anchor in points.
    Vec2 getAnchorPointInPoints() const { return m_anchorPointInPoints; }
    virtual void setContentSize(Size size);
    Size getContentSize() const { return m_contentSize; }
    /// When true (layers and scenes), the position places the node's origin and the anchor
    /// serves only as the centre of scale and rotation; when false (the default) the
    /// position places the anchor point.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }
    virtual void setScale(float scale);
    /// Inline, as scaling actions set both every frame: the two dirty marks fold into one.
    void setScaleX(float scaleX) {
        m_scaleX = scaleX;
        m_transformDirty = true;
    }
    void setScaleY(float scaleY) {
        m_scaleY = scaleY;
        m_transformDirty = true;
    }
    /// The x scale; asserts that x and y agree when asked through getScale.
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    /// Clockwise rotation in degrees. Not virtual: turning actions call it on every node every
    /// frame. The turn's sine and cosine are worked out here rather than when the node is
    /// drawn: a frame turns its nodes one after another, where that long arithmetic of one
    /// node overlaps the next one's, and draws them afterwards.
    void setRotation(float degrees);
    float getRotation() const { return m_rotation; }

    /// Transform from this node's space to its parent's.
    const AffineTransform& nodeToParentTransform() const {
        if (m_transformDirty) updateTransform();
        return m_transform;
    }
    AffineTransform parentToNodeTransform() const;
    /// Transform from this node's space to world (design) space.
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    /// Like convertToNodeSpace, but relative to the anchor point.
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
    Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
    /// The content rectangle in the parent's space.
    Rect boundingBox() const;

    // -- Appearance ---------------------------------------------------------------------
    virtual void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    /// 0..255; cascades to children. Setting the opacity it has already changes nothing.
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return m_opacity; }
    /// Opacity after the parent's: what is drawn.
    std::uint8_t getDisplayedOpacity() const { return m_displayedOpacity; }
    virtual void setColor(Color3B color);
    Color3B getColor() const { return m_color; }
    Color3B getDisplayedColor() const { return m_displayedColor; }
    void setCascadeOpacityEnabled(bool enabled);
    void setCascadeColorEnabled(bool enabled);

    // -- Tree -----------------------------------------------------------------------------
    /// Adds `child` (retained) at z-order `zOrder` with `tag`. A child already has no parent.
    virtual void addChild(Node* child, int zOrder, int tag);
    void addChild(Node* child, int zOrder) {
        addChild(child, zOrder, child ? child->m_tag : kInvalidTag);
    }
    void addChild(Node* child) { addChild(child, child ? child->m_zOrder : 0); }
    /// Removes `child`; with `cleanup` its actions stop and its selectors are unscheduled.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    /// First child with `tag`, or nullptr.
    Node* getChildByTag(int tag) const;
    /// Moves `child` to `zOrder`; among equal z it goes last.
    virtual void reorderChild(Node* child, int zOrder);
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    int getZOrder() const { return m_zOrder; }
    void setZOrder(int zOrder);
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    /// Optional user object, retained.
    void setUserObject(Object* object);
    Object* getUserObject() const { return m_userObject.get(); }

    // -- Lifecycle ------------------------------------------------------------------------
    /// True between onEnter and onExit.
    bool isRunning() const { return m_running; }
    /// The node joins the running scene: resumes its selectors and actions, enters children.
    virtual void onEnter();
    /// The transition that brought the node in has finished.
    virtual void onEnterTransitionDidFinish();
    /// A transition that takes the node out starts.
    virtual void onExitTransitionDidStart();
    /// The node leaves the running scene: pauses its selectors and actions, exits children.
    virtual void onExit();
    /// Stops every action and unschedules every selector, for this node and its children.
    virtual void cleanup();

    // -- Actions and scheduling -----------------------------------------------------------
    /// Runs `action` (retained by the action manager) on this node. Returns the action.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t numberOfRunningActions() const;

    /// Calls `selector` every `interval` seconds (0 = every frame), `repeat` more times after
    /// the first (kRepeatForever for always), first after `delay` seconds.
    void schedule(SelectorFunction selector, float interval, unsigned int repeat, float delay);
    void schedule(SelectorFunction selector, float interval = 0);
    void scheduleOnce(SelectorFunction selector, float delay);
    void unschedule(SelectorFunction selector);
    void unscheduleAllSelectors();
    /// Calls update(dt) every frame; lower priority runs first.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt) {}

    /// Pauses this node's selectors and actions only; children go on. Virtual so that a
    /// compound widget can pause the parts that must stop with it.
    virtual void pauseSchedulerAndActions();
    virtual void resumeSchedulerAndActions();

    // -- Drawing --------------------------------------------------------------------------
    /// Draws the node's own content; `transform` is node to world.
    virtual void draw(Renderer& renderer, const AffineTransform& transform) {}
    /// Draws children with z < 0, the node, then the other children.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform);

    /// Class name for logs and the automation driver's tree dump.
    virtual const char* className() const { return "Node"; }
    /// Fills in what the node shows (image, sprite frame, label text) for the automation
    /// driver; sprites and labels override it. A plain node shows nothing.
    virtual void describe(NodeDescription& description) const {}
    /// True when the node is a screen (or popup) with state of its own for the automation
    /// driver's `game` query; such nodes override writeDriverState too.
    virtual bool hasDriverState() const { return false; }
    /// Writes the node's state as members of an object the driver has already opened (and
    /// whose "class" it has written): key/value pairs only.
    virtual void writeDriverState(JsonWriter& json) const {}

protected:
    /// Recomputes the displayed opacity from the parent's; subclasses that cache vertex
    /// colours override it (and call this).
    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);
    virtual void updateDisplayedColor(Color3B parentColor);
    void sortChildrenIfNeeded() const;

    /// A walk over m_children: the index of the next child and the end of the list as it was
    /// when the walk began, both kept in step with removals. Nested walks of one node chain
    /// through `outer`; the outermost holds the references of children removed meanwhile.
    struct ChildWalk {
        std::size_t next = 0;
        std::size_t end = 0;
        ChildWalk* outer = nullptr;
        std::vector<Node*> released;
    };
    void beginChildWalk(ChildWalk& walk);
    /// The next child of the walk, or nullptr at its end.
    Node* nextChild(ChildWalk& walk) {
        return walk.next < walk.end ? m_children[walk.next++] : nullptr;
    }
    void endChildWalk(ChildWalk& walk);
    /// Rebuilds m_transform from position, anchor, scale and rotation.
    void updateTransform() const;
    /// The body of updateTransform, inline for draw paths that rebuild a transform per frame.
    void rebuildTransform() const;

    // What a draw walk reads comes first, so a node's walk touches few cache lines.
    mutable AffineTransform m_transform;
    Vec2 m_position;
    Vec2 m_anchorPointInPoints;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotation = 0;
    // The turn by m_rotation as the transform takes it, {cos, sin, -sin, cos} of the clockwise
    // angle, kept by setRotation (aligned: SSE reads it whole).
    alignas(16) float m_turn[4] = {1, 0, -0.0f, 1};
    mutable bool m_transformDirty = true;
    bool m_ignoreAnchorPointForPosition = false;
    bool m_visible = true;
    std::uint8_t m_displayedOpacity = 255;
    Color3B m_displayedColor;
    int m_zOrder = 0;
    mutable std::vector<Node*> m_children;  // retained

    Vec2 m_anchorPoint;
    Size m_contentSize;
    std::uint8_t m_opacity = 255;
    Color3B m_color;
    bool m_cascadeOpacity = true, m_cascadeColor = false;

    Node* m_parent = nullptr;           // not retained: the parent retains its children
    ChildWalk* m_childWalks = nullptr;  // innermost walk in progress, or nullptr
    mutable bool m_childrenNeedSort = false;
    unsigned long m_orderOfArrival = 0;
    int m_tag = kInvalidTag;
    Ref<Object> m_userObject;
    bool m_running = false;

    Scheduler* m_scheduler;          // the director's; not retained
    ActionManager* m_actionManager;  // the director's; not retained
};

inline void Node::rebuildTransform() const {
    Vec2 ap = m_anchorPointInPoints;
    float x = m_position.x, y = m_position.y;
    // Layers and scenes: the position places the origin, yet scale and rotation still
    // pivot about the anchor.
    if (m_ignoreAnchorPointForPosition) {
        x += ap.x;
        y += ap.y;
    }
    // translate(x, y) * rotate(clockwise) * scale * translate(-anchor)
    AffineTransform t;
    t.a = m_turn[0] * m_scaleX;
    t.b = m_turn[1] * m_scaleX;
    t.c = m_turn[2] * m_scaleY;
    t.d = m_turn[3] * m_scaleY;
    t.tx = x - (t.a * ap.x + t.c * ap.y);
    t.ty = y - (t.b * ap.x + t.d * ap.y);
    m_transform = t;
    m_transformDirty = false;
}

}  // namespace engine

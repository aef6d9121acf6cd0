/*
 * Walks a node tree depth first, each parent before its children, pausing or resuming every node
 * on the way.
 */
#include "GameNodeTree.h"

#include "engine/scene/Node.h"

void pauseTree(engine::Node* node) {
    node->pauseSchedulerAndActions();
    for (engine::Node* child : node->getChildren()) pauseTree(child);
}

void resumeTree(engine::Node* node) {
    node->resumeSchedulerAndActions();
    for (engine::Node* child : node->getChildren()) resumeTree(child);
}

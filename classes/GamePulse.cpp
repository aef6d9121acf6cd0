#include "GamePulse.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"

void runButtonPulse(engine::Node* button) {
    const engine::Size size = button->getContentSize();
    for (engine::Node* picture : button->getChildren()) {
        // Centred on the button, so the picture shrinks towards the middle as the button
        // itself would have.
        picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        picture->setPosition(size.width / 2, size.height / 2);
        engine::ScaleBy* shrink = engine::ScaleBy::create(0.5f, 0.8f);
        picture->runAction(
            engine::RepeatForever::create(engine::Sequence::create(shrink, shrink->reverse())));
    }
}

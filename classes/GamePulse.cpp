/*
 * Builds an endless shrink-and-return loop whose reversed half restores the starting scale.
 */
#include "GamePulse.h"

#include "engine/actions/Actions.h"

engine::Action* gameButtonPulse() {
    engine::ScaleBy* shrink = engine::ScaleBy::create(0.5f, 0.8f);
    return engine::RepeatForever::create(engine::Sequence::create(shrink, shrink->reverse()));
}

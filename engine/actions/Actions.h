#pragma once

// Every action in one include, for code that builds animations.
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animation.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Action.h"
#include "engine/scene/ActionManager.h"

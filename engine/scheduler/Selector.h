#pragma once

#include "engine/base/Object.h"

namespace engine {

/// A scheduled member function: receives the seconds accumulated since its last call.
using SelectorFunction = void (Object::*)(float);
#define schedule_selector(method) static_cast<::engine::SelectorFunction>(&method)

/// A repeat count that never runs out (schedules, repeating actions).
constexpr unsigned int kRepeatForever = 0xfffffffeu;

}  // namespace engine

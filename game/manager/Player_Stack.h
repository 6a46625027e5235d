#pragma once
// Marks a stack character: every figure template of the stack counter carries
// it, and so does every figure copied from one onto the stack holder.
#include "engine/core/Component.h"
#include "engine/resources/Resources.h"

class Player_Stack : public engine::Component {
  public:
    // The registered template this figure is built from; the stack counter
    // copies a figure by instantiating it (scene objects cannot be cloned).
    engine::Prefab sourceTemplate;
};

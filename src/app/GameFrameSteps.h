#pragma once

#include "app/FrameLoop.h"

// The game's own frame steps: power-up collection, seeding and spawning, the per-frame update,
// the physics step, the frame's passes and the HUD.
FrameSteps gameFrameSteps();

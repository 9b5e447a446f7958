/*
 * Fills the frame loop's slots with the game's systems: every tenth of a second of play checks
 * power-up collection, every second seeds plants then spawns power-ups, and the remaining slots
 * pass the update, physics, render and HUD functions.
 */
#include "app/GameFrameSteps.h"

#include "app/FrameUpdate.h"
#include "app/GameState.h"
#include "pipeline/FrameRenderer.h"
#include "text/Hud.h"
#include "world/PhysicsWorld.h"
#include "world/Plants.h"
#include "world/PowerUps.h"

FrameSteps gameFrameSteps()
{
    return FrameSteps{
        .tenthCadence = [] { gameState.powerUps->checkCollection(); },
        .secondCadence =
            [] {
                gameState.plants->seed();
                gameState.powerUps->spawn();
            },
        .update = updateFrame,
        .stepPhysics = [](float seconds) { gameState.physicsWorld->step(seconds); },
        .render = renderFrame,
        .drawHud = Hud::draw,
    };
}

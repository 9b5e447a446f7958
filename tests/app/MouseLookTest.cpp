// The vertical axis of mouse look through the game's own frames: the cursor below the centre
// tilts the view down, above it up, and only the view: the walk stays level.
#include "support/GameFixture.h"

#include "app/GameState.h"
#include "world/Camera.h"
#include "world/Player.h"

#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <gtest/gtest.h>

namespace {

class MouseLook : public GameTest {};

TEST_F(MouseLook, TheCursorBelowTheCentreTiltsTheViewDownAndAboveItUp)
{
    const btVector3 walk = gameState.player->forwardVector;
    moveCursor(512, 384 + 40);
    runFrame();
    EXPECT_FLOAT_EQ(gameState.camera->pitch, 8.0f) << "0.2 degrees per pixel, down";
    EXPECT_FLOAT_EQ(gameState.camera->yaw, 0.0f);
    EXPECT_EQ(gameState.player->forwardVector, walk) << "looking down does not turn the walk";

    moveCursor(512, 384 - 90);
    runFrame();
    EXPECT_FLOAT_EQ(gameState.camera->pitch, -10.0f) << "then 18 degrees up";
    runFrame();
    EXPECT_FLOAT_EQ(gameState.camera->pitch, -10.0f) << "the cursor went back to the centre";
}

}

#pragma once

#include "Mesh.h"

// The game's models. Each function builds one model file's content in model space; the
// comments in Models.cpp give the measures the game's rules depend on.

ModelData groundRock();      // "Rock3.obj": the walkable plateau, top flat at y = 0
ModelData boulder();         // "Rock2.obj": the four rocks under power-ups
ModelData pillar();          // "cylinder1.obj": the stone pillar
ModelData groundPebbles();   // "rock.obj": low stones scattered over the plateau, no collision
ModelData iceBlock();        // "iceBlock.obj"
ModelData plant();           // "plant.obj": green leaves, textured
ModelData flower();          // "flower2.obj": red flower
ModelData robotBody();       // "robot_no_arm2.obj"
ModelData robotArm(bool right); // "right_arm2.obj" / "left_arm2.obj"
ModelData lightsaber();      // "lightsaber2.obj"
ModelData powerUpCrystal();  // "powerUp2.dae"

// The diffuse texture the plant's material names, resolved by the game against "Verdaxis/Models/".
inline constexpr const char* leafTextureName = "plant_leaf.jpg";

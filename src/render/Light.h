#pragma once

#include <glm/vec3.hpp>

// The single scene light; every Shader points to it. Its direction doubles as the eye point
// of the light's view for shadow mapping.
struct Light {
    glm::vec3 position{0.0f};
    glm::vec3 direction{0.0f};
};

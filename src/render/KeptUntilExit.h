#pragma once

// Objects the game deliberately never releases (shadow programs, textures, collision meshes:
// they are left to the end of the process) are listed here when they are created. The list is
// never destroyed, so such an object stays reachable after its last user is gone: memory held
// on purpose, which a leak checker then tells apart from memory lost by mistake.
void keepUntilExit(const void* object);

#include "render/KeptUntilExit.h"

#include <vector>

void keepUntilExit(const void* object)
{
    // Never destroyed: static destructors run before the leak check at exit.
    static auto* kept = new std::vector<const void*>();
    kept->push_back(object);
}

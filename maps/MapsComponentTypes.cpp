#include "maps/MapsComponentTypes.h"

// Each map scene's component makers join here.
void RegisterMapsComponentTypes() {}

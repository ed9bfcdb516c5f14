/*
 * Joins the story, adventure, town and guild-home-isle registrations into one call, so start-up
 * code needs to know only this function.
 */
#include "maps/MapsComponentTypes.h"

#include "maps/AdventureComponentTypes.h"
#include "maps/GuildHomeIsleTypes.h"
#include "maps/StoryComponentTypes.h"
#include "maps/TownComponentTypes.h"

// Each map scene's component makers join here.
void RegisterMapsComponentTypes() {
  RegisterStoryComponentTypes();
  RegisterAdventureComponentTypes();
  RegisterTownComponentTypes();
  RegisterGuildHomeIsleTypes();
}

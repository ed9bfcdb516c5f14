#pragma once

// The parent of a pool made by a pooled load: the battle stage's actor root for ACTOR, its skill root for
// any other value.
enum class PoolRootType { ACTOR = 0, SKILL = 1, OTHER = 2 };

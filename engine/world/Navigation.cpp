/*
 * Builds a Recast navigation mesh from the enabled source and obstacle boxes and moves the agents
 * over it with a Detour crowd. Enabling or disabling a box just requests a rebuild; Refresh
 * carries it out at the next step or query, so callers must refresh before they use a crowd index
 * or polygon reference, which a rebuild makes stale. Step runs at each frame start: it takes over
 * poses set from outside, advances the crowd and writes the results to the transforms. An agent
 * with crowd index -1 is off the mesh, and its movement calls do nothing.
 */
#include "engine/world/Navigation.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Navigation* g_current = nullptr;
const bool kReset = ProcessState::OnReset([] { g_current = nullptr; });

// The same bit is set on walkable polygons and in the query filter, so polygons with flags of 0
// are passed over by searches.
constexpr unsigned short kWalkFlag = 1;
// Agents and destinations are looked for this far around a point.
const Vector3 kPlaceExtents{2.f, 2.f, 2.f};
// The crowd's agents are no wider than this (it sizes its proximity grid by it).
constexpr float kMaxAgentRadius = 1.f;
// A path this short counts as reached.
constexpr float kArrived = 1e-3f;
// Recast holds the whole grid of the sources' bounds in memory (and counts its cells in int): bounds of more
// cells than this (at the default cell size, a square of about 400 units) make no mesh.
constexpr double kMaxGridCells = 4096.0 * 4096.0;

void ToArray(const Vector3& v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
Vector3 FromArray(const float* a) { return {a[0], a[1], a[2]}; }

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  // A quaternion and its negative are the same rotation, hence the absolute dot product; the min
  // keeps rounding from pushing acos out of its domain. For a turn of 90 degrees the dot is about
  // 0.707, and a limit of 30 then slerps by 30 / 90, a third of the way.
  float angle = 2.f * std::acos(std::min(std::fabs(glm::dot(from, to)), 1.f)) * kRad2Deg;
  if (angle <= maxDegrees || angle < 1e-4f) return to;
  return glm::slerp(from, to, maxDegrees / angle);
}

// The twelve triangles of every source box in world space, and their areas.
struct SourceMesh {
  // Flat arrays as Recast reads them: three floats per vertex, three indices per triangle, one
  // area per triangle.
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  // Each obstacle's footprint (the convex hull of its corners seen from above) and height range: Recast
  // sees surfaces, not solids, so the floor inside an obstacle is cleared by these.
  struct Footprint {
    std::vector<float> verts;
    float ymin, ymax;
  };
  std::vector<Footprint> obstacles;
  bool anyWalkable = false;
};

// The convex hull of the corners on the ground plane (gift wrapping over the distinct ground points).
std::vector<float> Hull(const Vector3 (&corners)[8]) {
  // An upright box has its top corners right above its bottom ones, so its eight corners leave
  // four ground points.
  std::vector<Vector3> w;
  for (const Vector3& c : corners)
    if (std::none_of(w.begin(), w.end(),
                     [&](const Vector3& o) { return std::fabs(o.x - c.x) < 1e-5f && std::fabs(o.z - c.z) < 1e-5f; }))
      w.push_back(c);
  std::vector<float> out;
  size_t n = w.size(), start = 0;
  // The leftmost point, lowest z on a tie, is sure to be on the hull, so the walk can start and
  // end there.
  for (size_t i = 1; i < n; ++i)
    if (w[i].x < w[start].x || (w[i].x == w[start].x && w[i].z < w[start].z)) start = i;
  size_t p = start;
  // The hull can't have more corners than points; the bound ends the walk even if rounding keeps
  // it from meeting its start.
  for (size_t guard = 0; guard < n; ++guard) {
    out.insert(out.end(), {w[p].x, w[p].y, w[p].z});
    size_t q = (p + 1) % n;
    for (size_t r = 0; r < n; ++r) {
      float cross = (w[q].x - w[p].x) * (w[r].z - w[p].z) - (w[q].z - w[p].z) * (w[r].x - w[p].x);
      float dq = glm::length(Vector2(w[q].x - w[p].x, w[q].z - w[p].z));
      float dr = glm::length(Vector2(w[r].x - w[p].x, w[r].z - w[p].z));
      // A point on the outer side of the edge p-q replaces q; of points in line the farthest wins,
      // so those between hull corners are dropped.
      if (cross < 0 || (cross == 0 && dr > dq)) q = r;
    }
    p = q;
    if (p == start) break;
  }
  return out;
}

// Adds one box (local centre and size under `t`) to the source mesh.
void AddBox(SourceMesh& out, const Transform& t, const Vector3& center, const Vector3& size, bool walkable) {
  static const int kFaces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                    {2, 3, 7}, {2, 7, 6}, {1, 2, 6}, {1, 6, 5}, {0, 4, 7}, {0, 7, 3}};
  Vector3 lo = center - size * 0.5f, hi = center + size * 0.5f;
  // Indices count from the vertices already collected: the second box starts at 8.
  int base = static_cast<int>(out.verts.size() / 3);
  // Bottom face 0-3, top face 4-7, counter-clockwise seen from above.
  const Vector3 corners[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
                              {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  Vector3 world[8];
  for (int i = 0; i < 8; ++i) {
    world[i] = t.TransformPoint(corners[i]);
    out.verts.insert(out.verts.end(), {world[i].x, world[i].y, world[i].z});
  }
  if (!walkable) {
    // The height range comes from the transformed corners, so a tilted box is covered over its
    // whole height.
    float ymin = world[0].y, ymax = world[0].y;
    for (const Vector3& w : world) {
      ymin = std::min(ymin, w.y);
      ymax = std::max(ymax, w.y);
    }
    out.obstacles.push_back({Hull(world), ymin, ymax});
  }
  // The top face {4, 5, 6}, for example, is stored as 4, 6, 5, which makes its normal point to +y.
  for (const auto& f : kFaces) {
    // Recast takes counter-clockwise triangles seen from the walkable side: the top's winding is reversed.
    out.tris.insert(out.tris.end(), {base + f[0], base + f[2], base + f[1]});
    out.areas.push_back(walkable ? RC_WALKABLE_AREA : RC_NULL_AREA);
  }
  out.anyWalkable |= walkable;
}

// Obstacles enter as unwalkable boxes, just like sources whose `walkable` is false, so both kinds
// get a footprint.
SourceMesh CollectSources(Engine& engine) {
  SourceMesh out;
  for (NavMeshSource* s : engine.FindObjectsOfType<NavMeshSource>())
    if (s->Enabled()) AddBox(out, s->GetTransform(), s->center, s->size, s->walkable);
  for (NavMeshObstacle* o : engine.FindObjectsOfType<NavMeshObstacle>())
    if (o->Enabled()) AddBox(out, o->GetTransform(), o->center, o->size, false);
  return out;
}

// Recast's working sets, freed together.
struct BuildScratch {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  // Runs on each way out of Build, so the early returns need no clean-up for these; the free
  // functions accept null for steps not reached.
  ~BuildScratch() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

}  // namespace

// The new instance becomes the current one and remembers its predecessor, so nested instances can
// hand the role back in reverse order.
Navigation::Navigation(Engine& engine, NavMeshBuildSettings settings)
    : engine_(engine), settings_(settings), filter_(std::make_unique<dtQueryFilter>()), previous_(g_current) {
  filter_->setIncludeFlags(kWalkFlag);
  g_current = this;
  hookId_ = engine_.AddFrameStartHook([this] { Step(static_cast<float>(engine_.Time().deltaTime)); });
}

Navigation::~Navigation() {
  // The hook holds `this`, so it goes first; the agents then lose their pointer and index, which
  // turns their later calls into no-ops.
  engine_.RemoveFrameStartHook(hookId_);
  for (NavMeshAgent* a : agents_) {
    a->navigation_ = nullptr;
    a->crowdIndex_ = -1;
  }
  Release();
  if (g_current == this) g_current = previous_;
}

Navigation* Navigation::Current() { return g_current; }

// The crowd and the query refer to the mesh, so they are freed before it. The nulls make a second
// call harmless and mark the absence of a mesh, which the queries test through `query_`.
void Navigation::Release() {
  dtFreeCrowd(crowd_);
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
  crowd_ = nullptr;
  query_ = nullptr;
  mesh_ = nullptr;
}

bool Navigation::Build() { return Build(false); }

void Navigation::Refresh() {
  if (rebuildRequested_) Build(true);
}

bool Navigation::HasMesh() {
  Refresh();
  return query_ != nullptr;
}

// Replaces mesh, query and crowd from the boxes as they are now. With `keepPaths`, walking agents
// are sent on to their old destinations afterwards. A failed build leaves no mesh and the agents
// off it, but their `hasPath_` and destination stay, so a later rebuild through Refresh can still
// resume the walk.
bool Navigation::Build(bool keepPaths) {
  // Cleared before the work: SetDestination below calls Refresh, which would otherwise start
  // another build. It also means that a failed build is not repeated until the next request.
  rebuildRequested_ = false;
  // The destinations to walk on to once the agents stand on the new mesh.
  std::vector<std::pair<NavMeshAgent*, Vector3>> walking;
  if (keepPaths)
    for (NavMeshAgent* a : agents_)
      if (a->hasPath_) walking.emplace_back(a, a->destination_);
  // The indices belong to the crowd that is about to be freed.
  for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
  Release();
  SourceMesh src = CollectSources(engine_);
  if (!src.anyWalkable) {
    Log("navigation: no walkable geometry, no mesh");
    return false;
  }
  // This has to come before the size check, since a NaN extent compares false with the cell limit
  // and would get past it.
  if (!std::all_of(src.verts.begin(), src.verts.end(), [](float v) { return std::isfinite(v); })) {
    LogError("navigation: a source lies beyond finite space; no mesh");
    return false;
  }
  rcContext ctx(false);
  rcConfig cfg{};
  cfg.cs = settings_.cellSize;
  cfg.ch = settings_.cellHeight;
  cfg.walkableSlopeAngle = settings_.maxSlope;
  // Height and radius round up and climb rounds down, so the grid never promises more room than
  // the agent has. A radius of 0.5 with cells of 0.2 is 2.5 cells and becomes 3; a climb of 0.5
  // with the same cell height becomes 2.
  cfg.walkableHeight = static_cast<int>(std::ceil(settings_.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(settings_.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(settings_.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Zero keeps small isolated regions, so a little platform stays walkable; regions under 400
  // cells are merged into neighbours where possible.
  cfg.minRegionArea = 0;
  cfg.mergeRegionArea = 400;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  int nverts = static_cast<int>(src.verts.size() / 3), ntris = static_cast<int>(src.areas.size());
  rcCalcBounds(src.verts.data(), nverts, cfg.bmin, cfg.bmax);
  // Counted in double and before rcCalcGridSize, which stores the counts as int. A span of 5000 x
  // 4000 cells is 20,000,000, above the limit of 16,777,216, and is refused before the grid is
  // allocated.
  const double columns = std::ceil((static_cast<double>(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs);
  const double rows = std::ceil((static_cast<double>(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs);
  if (columns * rows > kMaxGridCells) {
    LogError("navigation: the sources span {} x {} cells, more than {}; no mesh", columns, rows, kMaxGridCells);
    return false;
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  BuildScratch b;
  auto fail = [](const char* step) {
    LogError("navigation: Recast failed to {}; no mesh", step);
    return false;
  };
  b.solid = rcAllocHeightfield();
  if (!b.solid || !rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("make the height field");
  // Walkable boxes keep their area where flat enough; obstacles stay unwalkable.
  std::vector<unsigned char> areas(src.areas.size(), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, src.verts.data(), nverts, src.tris.data(), ntris, areas.data());
  // The slope test above looks at geometry alone and marks the flat top of an obstacle walkable as
  // well; this takes it back.
  for (size_t i = 0; i < areas.size(); ++i)
    if (src.areas[i] == RC_NULL_AREA) areas[i] = RC_NULL_AREA;
  if (!rcRasterizeTriangles(&ctx, src.verts.data(), nverts, src.tris.data(), areas.data(), ntris, *b.solid,
                            cfg.walkableClimb))
    return fail("rasterise the sources");
  // The order matters: this filter makes low steps walkable again, and run after the ledge filter
  // it would undo that one's result.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);
  b.chf = rcAllocCompactHeightfield();
  if (!b.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.chf))
    return fail("compact the height field");
  // Marked before the erosion, so agents also keep their radius away from obstacles. The range
  // starts two cell heights below the base because floor heights are rounded to cells: with a cell
  // height of 0.1, a base at 1.0 clears from 0.8.
  for (const SourceMesh::Footprint& f : src.obstacles)
    rcMarkConvexPolyArea(&ctx, f.verts.data(), static_cast<int>(f.verts.size() / 3), f.ymin - 2 * cfg.ch, f.ymax,
                         RC_NULL_AREA, *b.chf);
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.chf)) return fail("erode the walkable area");
  // rcBuildRegions grows its regions from this field, so it has to be there first.
  if (!rcBuildDistanceField(&ctx, *b.chf)) return fail("build the distance field");
  if (!rcBuildRegions(&ctx, *b.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("build regions");
  b.cset = rcAllocContourSet();
  if (!b.cset || !rcBuildContours(&ctx, *b.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.cset))
    return fail("build contours");
  b.pmesh = rcAllocPolyMesh();
  if (!b.pmesh || !rcBuildPolyMesh(&ctx, *b.cset, cfg.maxVertsPerPoly, *b.pmesh)) return fail("build polygons");
  b.dmesh = rcAllocPolyMeshDetail();
  if (!b.dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *b.pmesh, *b.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *b.dmesh))
    return fail("build the detail mesh");
  // An empty result is logged as a plain outcome and ends here, since Detour can't make mesh data
  // from zero polygons.
  if (b.pmesh->npolys == 0) {
    Log("navigation: the sources leave no walkable polygon, no mesh");
    return false;
  }
  // Detour's filter looks at flags, not at Recast's areas, so the area is translated here.
  for (int i = 0; i < b.pmesh->npolys; ++i) b.pmesh->flags[i] = b.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  dtNavMeshCreateParams p{};
  p.verts = b.pmesh->verts;
  p.vertCount = b.pmesh->nverts;
  p.polys = b.pmesh->polys;
  p.polyAreas = b.pmesh->areas;
  p.polyFlags = b.pmesh->flags;
  p.polyCount = b.pmesh->npolys;
  p.nvp = b.pmesh->nvp;
  p.detailMeshes = b.dmesh->meshes;
  p.detailVerts = b.dmesh->verts;
  p.detailVertsCount = b.dmesh->nverts;
  p.detailTris = b.dmesh->tris;
  p.detailTriCount = b.dmesh->ntris;
  // Detour takes these in world units, unlike the cell counts in `cfg`.
  p.walkableHeight = settings_.agentHeight;
  p.walkableRadius = settings_.agentRadius;
  p.walkableClimb = settings_.agentClimb;
  rcVcopy(p.bmin, b.pmesh->bmin);
  rcVcopy(p.bmax, b.pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&p, &data, &dataSize)) return fail("make the Detour mesh data");
  mesh_ = dtAllocNavMesh();
  // DT_TILE_FREE_DATA hands the data to the mesh, which frees it together with its tile.
  if (!mesh_ || dtStatusFailed(mesh_->init(data, dataSize, DT_TILE_FREE_DATA))) {
    if (!mesh_) dtFree(data);
    Release();
    return fail("load the Detour mesh");
  }
  query_ = dtAllocNavMeshQuery();
  crowd_ = dtAllocCrowd();
  // Query and crowd come up together or are released together with the mesh, so a non-null
  // `query_` after Build means that the crowd is there too.
  if (!query_ || dtStatusFailed(query_->init(mesh_, 2048)) || !crowd_ ||
      !crowd_->init(kMaxAgents, kMaxAgentRadius, mesh_)) {
    Release();
    return fail("start the queries");
  }
  // Avoidance qualities low to high, as the crowd's four parameter sets.
  for (int q = 0; q < 4; ++q) {
    // Starts from a copy of set 0 and overwrites three fields: q = 0 gives 5 divisions, 2 rings
    // and depth 1, q = 3 gives 8, 3 and 4. PushParameters picks among these sets.
    dtObstacleAvoidanceParams ap = *crowd_->getObstacleAvoidanceParams(0);
    ap.adaptiveDivs = static_cast<unsigned char>(5 + q);
    ap.adaptiveRings = static_cast<unsigned char>(q < 2 ? 2 : 3);
    ap.adaptiveDepth = static_cast<unsigned char>(1 + q);
    crowd_->setObstacleAvoidanceParams(q, &ap);
  }
  Log("navigation: mesh of {} polygons from {} source triangles", b.pmesh->npolys, ntris);
  // The agents get slots in the new crowd before destinations are requested, since a request needs
  // a crowd index. A destination that no longer lies near the mesh is dropped, as `hasPath_` is
  // cleared here and set again on success.
  for (NavMeshAgent* a : agents_) {
    a->hasPath_ = false;
    Place(a, a->GetTransform().Position());
  }
  for (auto& [agent, destination] : walking) agent->SetDestination(destination);
  return true;
}

// Finds the polygon nearest to `position` within a box of `halfExtents` around it. Returns 0 when
// there is no mesh or no polygon, and leaves `nearest` untouched then.
unsigned long long Navigation::Nearest(const Vector3& position, const Vector3& halfExtents, Vector3& nearest) const {
  if (!query_) return 0;
  float c[3], e[3], n[3];
  ToArray(position, c);
  ToArray(halfExtents, e);
  dtPolyRef ref = 0;
  if (dtStatusFailed(query_->findNearestPoly(c, e, filter_.get(), &ref, n)) || !ref) return 0;
  nearest = FromArray(n);
  return ref;
}

bool Navigation::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance) {
  Refresh();
  // Written as a negation so that NaN is refused along with negative distances.
  if (!query_ || !(maxDistance >= 0)) return false;
  Vector3 nearest;
  if (!Nearest(source, Vector3(maxDistance), nearest)) return false;
  float d = glm::length(nearest - source);
  // The search covers a box, whose corners lie beyond the radius: with a distance of 2, a point
  // off by 2 in both x and z is 2.83 away and is rejected.
  if (d > maxDistance) return false;
  hit.position = nearest;
  hit.distance = d;
  return true;
}

// Writes the corner points from `from` to the mesh point nearest `to` and returns their number, or
// 0 without a path. `verts` must hold 3 * kMaxPathPolys floats. `query_` needs no check of its
// own, because Nearest returns 0 without it.
int Navigation::StraightPath(unsigned long long fromRef, const Vector3& from, const Vector3& to, float* verts) const {
  Vector3 goal;
  dtPolyRef goalRef = Nearest(to, kPlaceExtents, goal);
  if (!goalRef || !fromRef) return 0;
  float pa[3], pb[3];
  ToArray(from, pa);
  ToArray(goal, pb);
  dtPolyRef polys[kMaxPathPolys];
  int npolys = 0;
  // The polygon corridor comes first; findStraightPath then pulls the corners tight inside it.
  if (dtStatusFailed(query_->findPath(fromRef, goalRef, pa, pb, filter_.get(), polys, &npolys, kMaxPathPolys)) ||
      npolys == 0)
    return 0;
  // A partial path ends at the point of its last polygon nearest the goal.
  if (polys[npolys - 1] != goalRef) query_->closestPointOnPoly(polys[npolys - 1], pb, pb, nullptr);
  int nverts = 0;
  if (dtStatusFailed(query_->findStraightPath(pa, pb, polys, npolys, verts, nullptr, nullptr, &nverts, kMaxPathPolys)))
    return 0;
  return nverts;
}

bool Navigation::CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) {
  Refresh();
  corners.clear();
  Vector3 start;
  dtPolyRef startRef = Nearest(from, kPlaceExtents, start);
  float verts[kMaxPathPolys * 3];
  int n = StraightPath(startRef, start, to, verts);
  for (int i = 0; i < n; ++i) corners.push_back(FromArray(verts + 3 * i));
  // A partial path also counts as found, so true doesn't mean that the last corner is at `to`.
  return n > 0;
}

float Navigation::PathLength(unsigned long long fromRef, const Vector3& from, const Vector3& to) const {
  float verts[kMaxPathPolys * 3];
  int n = StraightPath(fromRef, from, to, verts);
  // Without a path the straight distance stands in, so an unreachable goal doesn't look like an
  // arrival at 0.
  if (n == 0) return glm::length(to - from);
  float length = 0;
  // Corners (0,0,0), (3,0,0), (3,0,4) add up to 3 + 4 = 7, where the straight line would be 5.
  for (int i = 1; i < n; ++i) length += dtVdist(verts + 3 * (i - 1), verts + 3 * i);
  return length;
}

void Navigation::Attach(NavMeshAgent* agent) {
  // The agent stays listed even if it can't be placed now; the next successful build tries it
  // again.
  agents_.push_back(agent);
  agent->navigation_ = this;
  // While the mesh waits to be renewed (a scene group coming into play) its old shape must not pull the agent
  // aside: the renewal places it.
  if (!rebuildRequested_) Place(agent, agent->GetTransform().Position());
}

void Navigation::Detach(NavMeshAgent* agent) {
  // Has to come before the pointer is cleared and needs the crowd index, which it then resets.
  Unplace(agent);
  agents_.erase(std::remove(agents_.begin(), agents_.end(), agent), agents_.end());
  agent->navigation_ = nullptr;
}

void Navigation::Unplace(NavMeshAgent* agent) {
  if (crowd_ && agent->crowdIndex_ >= 0) crowd_->removeAgent(agent->crowdIndex_);
  agent->crowdIndex_ = -1;
}

void Navigation::PushParameters(NavMeshAgent* a) {
  NavMeshAgent::Pushed now{a->speed, a->acceleration, a->radius, a->height, a->obstacleAvoidanceType};
  // Called in each step, so unchanged values return early. An agent off the mesh is not recorded
  // as pushed either.
  if (now == a->pushed_ || a->crowdIndex_ < 0) return;
  a->pushed_ = now;
  dtCrowdAgentParams p{};
  // The crowd's grid was sized for kMaxAgentRadius, so wider agents are capped to it.
  p.radius = std::clamp(a->radius, 0.f, kMaxAgentRadius);
  p.height = std::max(a->height, 0.01f);
  p.maxAcceleration = std::max(a->acceleration, 0.f);
  p.maxSpeed = std::max(a->speed, 0.f);
  // Both ranges scale with the radius above a minimum: a radius of 0.5 gives 6 and 15, a radius of
  // 0 gives 0.5 and 3.
  p.collisionQueryRange = std::max(p.radius * 12.f, 0.5f);
  p.pathOptimizationRange = std::max(p.radius * 30.f, 3.f);
  p.separationWeight = 0;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  int quality = static_cast<int>(a->obstacleAvoidanceType);
  if (quality > 0) {
    p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    // Quality 0 means no avoidance, so 1 to 4 map to the parameter sets 0 to 3 made in Build.
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::min(quality, 4) - 1);
  }
  crowd_->updateAgentParameters(a->crowdIndex_, &p);
}

// Gives the agent a fresh crowd slot at the mesh point nearest `position` and moves its object
// there. The new slot has no move target, so a caller that wants to keep the path must set the
// destination again. On failure the agent is off the mesh and its object stays where it was.
bool Navigation::Place(NavMeshAgent* agent, const Vector3& position) {
  Unplace(agent);
  Vector3 nearest;
  if (!crowd_ || !Nearest(position, kPlaceExtents, nearest)) return false;
  float pos[3];
  ToArray(nearest, pos);
  // Provisional values for addAgent; PushParameters below sends the agent's own.
  dtCrowdAgentParams p{};
  p.radius = 0.1f;
  p.height = 1.f;
  p.maxSpeed = 1.f;
  p.maxAcceleration = 1.f;
  p.collisionQueryRange = 1.f;
  p.pathOptimizationRange = 3.f;
  int index = crowd_->addAgent(pos, &p);
  if (index < 0) {
    LogError("navigation: the crowd is full ({} agents); {} stays off the mesh", kMaxAgents, agent->Name());
    return false;
  }
  agent->crowdIndex_ = index;
  // The record described the former slot, so it is emptied before the comparison in
  // PushParameters.
  agent->pushed_ = {};
  PushParameters(agent);
  // Step compares the object's position with this one to notice a move from outside.
  agent->written_ = nearest;
  agent->remainingStamp_ = 0;
  agent->GetTransform().SetPosition(nearest);
  return true;
}

void Navigation::Step(float dt) {
  Refresh();
  ++stepCount_;
  if (!crowd_) return;
  for (NavMeshAgent* a : agents_) {
    if (a->crowdIndex_ < 0) continue;
    // A pose set on the object from outside moves the agent there.
    if (glm::length(a->GetTransform().Position() - a->written_) > 1e-4f) {
      // Saved because placing the agent anew loses the crowd's move target, which SetDestination
      // then requests again.
      bool had = a->hasPath_;
      Vector3 dest = a->destination_;
      if (!Place(a, a->GetTransform().Position())) continue;
      if (had) a->SetDestination(dest);
    }
    PushParameters(a);
  }
  // With no time passed the crowd stands still, but the loop below still writes the poses.
  if (dt > 0) crowd_->update(dt, nullptr);
  for (NavMeshAgent* a : agents_) {
    if (a->crowdIndex_ < 0) continue;
    dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowdIndex_);
    Vector3 pos = FromArray(ag->npos);
    Transform& t = a->GetTransform();
    // Recorded along with the write, or the next step would take the crowd's own movement for one
    // from outside.
    a->written_ = pos;
    t.SetPosition(pos);
    Vector3 v = FromArray(ag->vel);
    // Below a ground speed of 0.01 the direction is mostly noise and the agent keeps its rotation.
    // Height is ignored, so agents stay upright on slopes.
    if (a->updateRotation && dt > 0 && v.x * v.x + v.z * v.z > 1e-4f) {
      Quaternion want = math::LookRotation(glm::normalize(Vector3(v.x, 0, v.z)));
      // The turn is limited per step: 120 degrees a second over 0.02 seconds allows 2.4 degrees.
      t.SetRotation(RotateTowards(t.Rotation(), want, a->angularSpeed * dt));
    }
    // An agent already halted by a velocity request is left alone. `kArrived` below covers a
    // stopping distance of 0, which rounding might keep from being met.
    if (a->hasPath_ && !a->stopped_ && ag->targetState != DT_CROWDAGENT_TARGET_VELOCITY) {
      float left = a->remainingDistance();
      if (left <= a->stoppingDistance || left <= kArrived) {
        const float zero[3] = {0, 0, 0};
        // This replaces the crowd's target, while `hasPath_` stays true; zeroing the velocity as
        // well stops the agent at once instead of letting it brake.
        crowd_->requestMoveVelocity(a->crowdIndex_, zero);
        dtVset(ag->vel, 0, 0, 0);
      }
    }
  }
}

bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int /*areaMask*/) {
  Navigation* n = Navigation::Current();
  return n && n->SamplePosition(source, hit, maxDistance);
}

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) {
  Navigation* n = Navigation::Current();
  if (!n) {
    corners.clear();
    return false;
  }
  return n->CalculatePath(from, to, corners);
}

// --- NavMeshSource

void NavMeshSource::OnEnable() {
  // Just a request, so a whole scene of boxes enabled together costs one build at the next
  // refresh.
  if (Navigation* n = Navigation::Current()) n->RequestRebuild();
}

void NavMeshSource::OnDisable() {
  if (Navigation* n = Navigation::Current()) n->RequestRebuild();
}

// --- NavMeshObstacle

void NavMeshObstacle::OnEnable() {
  if (Navigation* n = Navigation::Current()) n->RequestRebuild();
}

void NavMeshObstacle::OnDisable() {
  if (Navigation* n = Navigation::Current()) n->RequestRebuild();
}

// --- NavMeshAgent

void NavMeshAgent::OnEnable() {
  if (Navigation* n = Navigation::Current()) n->Attach(this);
}

void NavMeshAgent::OnDisable() {
  // Uses the instance it was attached to, which need not be the current one any more.
  if (navigation_) navigation_->Detach(this);
  hasPath_ = false;
}

void NavMeshAgent::OnDestroy() {
  // Does nothing after OnDisable, because Detach has cleared the pointer.
  if (navigation_) navigation_->Detach(this);
}

bool NavMeshAgent::isOnNavMesh() const {
  if (navigation_) navigation_->Refresh();
  return crowdIndex_ >= 0;
}

// Requests a walk to the mesh point nearest `target`. It returns false and leaves an earlier path
// as it was when the agent is off the mesh or no polygon lies within 2 units along the axes.
bool NavMeshAgent::SetDestination(const Vector3& target) {
  if (navigation_) navigation_->Refresh();
  if (!navigation_ || crowdIndex_ < 0) return false;
  Vector3 goal;
  dtPolyRef ref = navigation_->Nearest(target, kPlaceExtents, goal);
  if (!ref) return false;
  float pos[3];
  ToArray(goal, pos);
  if (!navigation_->crowd_->requestMoveTarget(crowdIndex_, ref, pos)) return false;
  // The snapped point is kept, so distances are measured to a place the agent can reach on the
  // mesh's surface.
  destination_ = goal;
  destinationRef_ = ref;
  hasPath_ = true;
  remainingStamp_ = 0;
  // A stopped agent accepts the destination but must not start walking; SetStopped(false) requests
  // the stored one again.
  if (stopped_) {
    const float zero[3] = {0, 0, 0};
    navigation_->crowd_->requestMoveVelocity(crowdIndex_, zero);
  }
  return true;
}

void NavMeshAgent::SetStopped(bool stopped) {
  if (stopped == stopped_) return;
  stopped_ = stopped;
  // The flag is kept even off the mesh and takes effect at the next SetDestination.
  if (!navigation_ || crowdIndex_ < 0) return;
  dtCrowd* crowd = navigation_->crowd_;
  if (stopped) {
    const float zero[3] = {0, 0, 0};
    crowd->requestMoveVelocity(crowdIndex_, zero);
    dtVset(crowd->getEditableAgent(crowdIndex_)->vel, 0, 0, 0);
  } else if (hasPath_) {
    float pos[3];
    ToArray(destination_, pos);
    // The stored polygon reference fits the current mesh, since a rebuild clears `hasPath_` and
    // renews the reference through SetDestination.
    crowd->requestMoveTarget(crowdIndex_, static_cast<dtPolyRef>(destinationRef_), pos);
  }
}

void NavMeshAgent::ResetPath() {
  hasPath_ = false;
  remainingStamp_ = 0;
  if (navigation_ && crowdIndex_ >= 0) navigation_->crowd_->resetMoveTarget(crowdIndex_);
}

bool NavMeshAgent::Warp(const Vector3& position) {
  if (!navigation_) return false;
  navigation_->Refresh();
  Vector3 nearest;
  // Tested before the path is dropped, so a warp to a place off the mesh changes neither path nor
  // position.
  if (!navigation_->Nearest(position, kPlaceExtents, nearest)) return false;
  hasPath_ = false;
  return navigation_->Place(this, position);
}

void NavMeshAgent::Move(const Vector3& offset) {
  if (navigation_) navigation_->Refresh();
  if (!navigation_ || crowdIndex_ < 0) return;
  dtCrowdAgent* ag = navigation_->crowd_->getEditableAgent(crowdIndex_);
  float target[3];
  ToArray(FromArray(ag->npos) + offset, target);
  // The corridor moves the point along the mesh surface, so an offset across an edge ends at the
  // edge instead of leaving the mesh.
  ag->corridor.movePosition(target, navigation_->query_, navigation_->filter_.get());
  dtVcopy(ag->npos, ag->corridor.getPos());
  // Keeps Step from treating this as an outside move, which would place the agent anew and restart
  // its path.
  written_ = FromArray(ag->npos);
  remainingStamp_ = 0;
  GetTransform().SetPosition(written_);
}

float NavMeshAgent::remainingDistance() const {
  if (navigation_) navigation_->Refresh();
  if (!hasPath_ || !navigation_ || crowdIndex_ < 0) return 0;
  // One path search serves the whole step. The stamp is the step count plus one, so a stamp of 0,
  // set wherever position or destination changes, never matches.
  if (remainingStamp_ == navigation_->stepCount_ + 1) return remaining_;
  const dtCrowdAgent* ag = navigation_->crowd_->getAgent(crowdIndex_);
  remaining_ = navigation_->PathLength(ag->corridor.getFirstPoly(), FromArray(ag->npos), destination_);
  remainingStamp_ = navigation_->stepCount_ + 1;
  return remaining_;
}

Vector3 NavMeshAgent::velocity() const {
  if (navigation_) navigation_->Refresh();
  if (!navigation_ || crowdIndex_ < 0) return Vector3(0.f);
  return FromArray(navigation_->crowd_->getAgent(crowdIndex_)->vel);
}

std::vector<Vector3> NavMeshAgent::PathCorners() const {
  if (navigation_) navigation_->Refresh();
  std::vector<Vector3> corners;
  // Searches the path afresh from the crowd's position instead of reading the crowd's own corners,
  // which cover just the next stretch.
  if (hasPath_ && navigation_ && crowdIndex_ >= 0)
    navigation_->CalculatePath(FromArray(navigation_->crowd_->getAgent(crowdIndex_)->npos), destination_, corners);
  return corners;
}

}  // namespace engine

// Path queries on the shipped farm's navigation grid (every plot bought, so every building
// stands), side by side with Recast/Detour, the standard navigation library, answering the same
// queries on a navigation mesh built from the same walkable cells, and the ratio of the two.
//
// The queries are the customers' walks (every spawn point to every waiting spot and back) and
// a fixed set of walks between random walkable points across the farm. Both sides snap the
// ends to the ground and return the corners of the path.
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/nav/nav_grid.h"
#include "engine/random.h"
#include "farm_bench_support.h"
#include "median_reporter.h"
#include "trade/customer_manager.h"

namespace kestra::bench {
namespace {

using engine::NavGrid;
using engine::Vector3;

struct Walk {
    Vector3 from;
    Vector3 to;
};

// A Detour navigation mesh over the grid's walkable cells: each walkable cell is rasterized
// as one voxel column (a quad a hair inside the cell), with no erosion, since the cells
// already keep an agent's radius clear of obstacles.
class DetourMesh {
  public:
    // `maxError` is Recast's contour simplification in cells: 0 keeps every cell edge.
    bool Build(const NavGrid& grid, float maxError) {
        const int nx = grid.width();
        const int nz = grid.depth();
        const float cs = grid.cellEdge();
        const float ch = 0.05f;
        const Vector3 first = grid.CellCenter(0, 0);
        const float bmin[3] = {first.x - cs * 0.5f, first.y - 1.0f, first.z - cs * 0.5f};
        const float bmax[3] = {bmin[0] + nx * cs, first.y + 1.0f, bmin[2] + nz * cs};
        std::vector<float> verts;
        std::vector<int> tris;
        const float inset = cs * 0.01f;
        for (int z = 0; z < nz; ++z) {
            for (int x = 0; x < nx; ++x) {
                if (!grid.WalkableCell(x, z)) continue;
                const Vector3 c = grid.CellCenter(x, z);
                const float h = cs * 0.5f - inset;
                const int base = static_cast<int>(verts.size() / 3);
                for (const auto& [dx, dz] : {std::pair{-h, -h}, {-h, h}, {h, h}, {h, -h}}) {
                    verts.push_back(c.x + dx);
                    verts.push_back(c.y);
                    verts.push_back(c.z + dz);
                }
                for (int i : {0, 1, 2, 0, 2, 3})
                    tris.push_back(base + i);
            }
        }
        const int ntris = static_cast<int>(tris.size() / 3);
        std::vector<unsigned char> areas(static_cast<size_t>(ntris), RC_WALKABLE_AREA);

        rcContext ctx(false);
        Owned<rcHeightfield, rcFreeHeightField> hf(rcAllocHeightfield());
        if (!rcCreateHeightfield(&ctx, *hf, nx, nz, bmin, bmax, cs, ch)) return false;
        if (!rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3),
                                  tris.data(), areas.data(), ntris, *hf, 1))
            return false;
        const int walkableHeight = static_cast<int>(std::ceil(2.0f / ch));
        const int walkableClimb = static_cast<int>(std::floor(0.3f / ch));
        Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
        if (!rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *hf, *chf))
            return false;
        if (!rcBuildDistanceField(&ctx, *chf)) return false;
        if (!rcBuildRegions(&ctx, *chf, 0, 0, 0)) return false;
        Owned<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
        if (!rcBuildContours(&ctx, *chf, maxError, 0, *cset)) return false;
        Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
        if (!rcBuildPolyMesh(&ctx, *cset, DT_VERTS_PER_POLYGON, *pmesh)) return false;
        for (int i = 0; i < pmesh->npolys; ++i)
            pmesh->flags[i] = 1;
        polygons_ = pmesh->npolys;

        dtNavMeshCreateParams p{};
        p.verts = pmesh->verts;
        p.vertCount = pmesh->nverts;
        p.polys = pmesh->polys;
        p.polyAreas = pmesh->areas;
        p.polyFlags = pmesh->flags;
        p.polyCount = pmesh->npolys;
        p.nvp = pmesh->nvp;
        // The ground is flat: the polygons themselves are the height detail.
        p.walkableHeight = 2.0f;
        p.walkableRadius = 0.0f;
        p.walkableClimb = 0.3f;
        rcVcopy(p.bmin, pmesh->bmin);
        rcVcopy(p.bmax, pmesh->bmax);
        p.cs = cs;
        p.ch = ch;
        p.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&p, &data, &size)) return false;
        mesh_.reset(dtAllocNavMesh());
        if (dtStatusFailed(mesh_->init(data, size, DT_TILE_FREE_DATA))) {
            dtFree(data);
            return false;
        }
        query_.reset(dtAllocNavMeshQuery());
        return !dtStatusFailed(query_->init(mesh_.get(), 65535));
    }

    // The corners from `from` to `to`, ends snapped to the mesh within the grid's snap reach.
    bool FindPath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) {
        corners.clear();
        const float extents[3] = {2.0f, 4.0f, 2.0f};
        dtPolyRef startRef = 0, endRef = 0;
        float start[3], end[3];
        query_->findNearestPoly(&from.x, extents, &filter_, &startRef, start);
        query_->findNearestPoly(&to.x, extents, &filter_, &endRef, end);
        if (startRef == 0 || endRef == 0) return false;
        int npolys = 0;
        query_->findPath(startRef, endRef, start, end, &filter_, polys_, &npolys, kMaxPolys);
        if (npolys == 0 || polys_[npolys - 1] != endRef) return false;
        int nstraight = 0;
        query_->findStraightPath(start, end, polys_, npolys, straight_, nullptr, nullptr,
                                 &nstraight, kMaxStraight);
        for (int i = 0; i < nstraight; ++i)
            corners.emplace_back(straight_[i * 3], straight_[i * 3 + 1], straight_[i * 3 + 2]);
        return nstraight > 0;
    }

    int polygons() const { return polygons_; }

  private:
    template <class T, void (*Free)(T*)>
    struct Freer {
        void operator()(T* p) const { Free(p); }
    };
    template <class T, void (*Free)(T*)>
    using Owned = std::unique_ptr<T, Freer<T, Free>>;

    static constexpr int kMaxPolys = 4096;
    static constexpr int kMaxStraight = 512;
    Owned<dtNavMesh, dtFreeNavMesh> mesh_;
    Owned<dtNavMeshQuery, dtFreeNavMeshQuery> query_;
    dtQueryFilter filter_;
    dtPolyRef polys_[kMaxPolys];
    float straight_[kMaxStraight * 3];
    int polygons_ = 0;
};

float Length(const std::vector<Vector3>& path) {
    float total = 0;
    for (size_t i = 1; i < path.size(); ++i)
        total += std::hypot(path[i].x - path[i - 1].x, path[i].z - path[i - 1].z);
    return total;
}

// The booted farm, its queries and both path finders, made once for every benchmark.
struct NavFarm {
    BusyFarm farm{0};
    std::vector<Walk> walks;
    DetourMesh exact;
    DetourMesh simplified;
    bool ok = false;

    NavFarm() {
        if (!farm.ok || CustomerManager::instance == nullptr) return;
        NavGrid& grid = NavGrid::Get();
        grid.Rebuild();
        const CustomerManager& customers = *CustomerManager::instance;
        for (const engine::Transform* spawn : customers.posSpawn) {
            for (const PosWait& spot : customers.ListPosWait) {
                if (spawn == nullptr || spot.posWait == nullptr) continue;
                walks.push_back({spawn->position(), spot.posWait->position()});
                walks.push_back({spot.posWait->position(), spawn->position()});
            }
        }
        // Walks between walkable points anywhere on the farm, the same every run.
        engine::Random::Seed(20240917);
        std::vector<Vector3> path;
        for (int tries = 0; walks.size() < 48 && tries < 1000; ++tries) {
            const Vector3 a(engine::Random::Range(-29.0f, 29.0f), 0,
                            engine::Random::Range(-44.0f, 44.0f));
            const Vector3 b(engine::Random::Range(-29.0f, 29.0f), 0,
                            engine::Random::Range(-44.0f, 44.0f));
            if (grid.IsWalkable(a) && grid.IsWalkable(b) && grid.FindPath(a, b, path))
                walks.push_back({a, b});
        }
        ok = !walks.empty() && exact.Build(grid, 0.0f) && simplified.Build(grid, 1.3f);
    }
};

NavFarm& Farm() {
    static NavFarm farm;
    return farm;
}

template <class FindPath>
void RunWalks(benchmark::State& state, FindPath find) {
    NavFarm& f = Farm();
    if (!f.ok) {
        state.SkipWithError("the farm or the navigation mesh did not come up");
        return;
    }
    std::vector<Vector3> corners;
    int found = 0;
    for (auto _ : state) {
        for (const Walk& w : f.walks) {
            found += find(w, corners) ? 1 : 0;
            benchmark::DoNotOptimize(corners.data());
        }
    }
    state.counters["walks"] = static_cast<double>(f.walks.size());
    state.counters["found_per_round"] =
        static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_NavGrid(benchmark::State& state) {
    RunWalks(state, [](const Walk& w, std::vector<Vector3>& out) {
        return NavGrid::Get().FindPath(w.from, w.to, out);
    });
}

void BM_Detour(benchmark::State& state) {
    RunWalks(state, [](const Walk& w, std::vector<Vector3>& out) {
        return Farm().exact.FindPath(w.from, w.to, out);
    });
    state.counters["polygons"] = Farm().exact.polygons();
}

void BM_DetourSimplified(benchmark::State& state) {
    RunWalks(state, [](const Walk& w, std::vector<Vector3>& out) {
        return Farm().simplified.FindPath(w.from, w.to, out);
    });
    state.counters["polygons"] = Farm().simplified.polygons();
}

BENCHMARK(BM_NavGrid)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Detour)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DetourSimplified)->Repetitions(5)->Unit(benchmark::kMicrosecond);

// The budget: a path on our grid may take at most this many times Detour's on the same cells.
constexpr double kBudgetRatio = 3.0;

// Per walk: both path lengths, so a fast answer is also seen to be the same walk.
void PrintWalks() {
    NavFarm& f = Farm();
    if (!f.ok) return;
    std::vector<Vector3> ours, theirs;
    double sumOurs = 0, sumTheirs = 0;
    int both = 0, disagree = 0;
    for (const Walk& w : f.walks) {
        const bool a = NavGrid::Get().FindPath(w.from, w.to, ours);
        const bool b = f.exact.FindPath(w.from, w.to, theirs);
        if (a != b) ++disagree;
        if (!a || !b) continue;
        ++both;
        sumOurs += Length(ours);
        sumTheirs += Length(theirs);
    }
    std::printf(
        "%zu walks: both found %d, found by one side only %d; mean length %.2f (grid) "
        "against %.2f (Detour, exact cells)\n",
        f.walks.size(), both, disagree, both > 0 ? sumOurs / both : 0.0,
        both > 0 ? sumTheirs / both : 0.0);
}

}  // namespace
}  // namespace kestra::bench

int main(int argc, char** argv) {
    kestra::bench::MedianReporter reporter;
    if (!kestra::bench::RunBenchmarks(argc, argv, reporter)) return 1;

    using namespace kestra::bench;
    const double walks = static_cast<double>(Farm().walks.size());
    const double ours = reporter.Median("BM_NavGrid");
    const double exact = reporter.Median("BM_Detour");
    const double simplified = reporter.Median("BM_DetourSimplified");
    std::printf("\nmedian of the repetitions, per path (real time):\n");
    PrintWalks();
    if (ours <= 0 || exact <= 0) return 0;  // filtered out by --benchmark_filter
    std::printf("grid %8.2f us   Detour %8.2f us (exact cells)", ours / walks, exact / walks);
    if (simplified > 0) std::printf("   %8.2f us (simplified contours)", simplified / walks);
    const double ratio = ours / exact;
    std::printf("\nratio grid / Detour %.2f (budget %.1f) %s\n", ratio, kBudgetRatio,
                ratio <= kBudgetRatio ? "met" : "NOT MET");
    return ratio <= kBudgetRatio ? 0 : 3;
}

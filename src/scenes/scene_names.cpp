/*
 * Turns a scene name into its build index by searching a small constant table.
 */
#include "scenes/scene_names.h"

#include <cstring>

namespace kestra::scenes {

int BuildIndexOf(const char* sceneName) {
    struct Entry {
        const char* name;
        int index;
    };
    static constexpr Entry kTable[] = {
        {kMainUI, kBuildIndexMainUI},
        {kSceneFarm, kBuildIndexSceneFarm},
        {kSceneDecorRoom, kBuildIndexSceneDecorRoom},
        {kGamePlay, kBuildIndexGamePlay},
        {kHealth, kBuildIndexHealth},
    };
    for (const Entry& e : kTable) {
        // The match is exact, case included, so "mainui" gives -1. The name must not be null.
        if (std::strcmp(e.name, sceneName) == 0) return e.index;
    }
    return -1;
}

}  // namespace kestra::scenes

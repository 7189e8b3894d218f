/*
 * Looks a build up by name in the list BuildProvider already holds, without fetching; a missing
 * list and a missing name both give none.
 */
#include "listed_build.h"

#include "builds/provider/build_provider.h"
#include "locator.h"
#include "shared_providers.h"

std::optional<Build> listedBuild(const QString& name)
{
    const auto& builds = locator().get<SharedProviders>()->get<BuildProvider>().builds();
    if (!builds)
        return std::nullopt;
    for (const Build& build : *builds) {
        if (build.name == name)
            return build;
    }
    return std::nullopt;
}

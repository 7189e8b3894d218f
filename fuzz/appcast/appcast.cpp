// The update feed as the update check reads it: the items of the document, and
// the newest release and newest critical release for a running system.

#include "main/update/appcast.h"
#include "fuzz_check.h"
#include "main/update/appcast_selection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Appcast appcast = Appcast::fromXml(fuzzInput(data, size));
    for (const QString& systemVersion : {QStringLiteral("14.2.1"), QString()}) {
        const AppcastSelection selection =
            AppcastSelection::of(appcast.items, QStringLiteral("macos"), systemVersion);
        fuzzCheck(!selection.newestCritical || selection.newest, "a critical release is a release");
        if (selection.newestCritical)
            fuzzCheck(selection.newestCritical->version <= selection.newest->version,
                      "no critical release is above the newest");
    }
    return 0;
}

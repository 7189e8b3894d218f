// A service answer read as builds: one build object or the builds list. The
// derived values hold for every record that parses.

#include "builds/models/build.h"
#include "commons/http/response_decoder.h"
#include "fuzz_check.h"

#include <QJsonArray>

namespace {

// A value that Build::fromJson() refuses is skipped without complaint; the properties below bind
// only what it accepts.
void checkBuild(const QJsonValue& value)
{
    const std::optional<Build> build = Build::fromJson(value);
    if (!build)
        return;
    fuzzCheck(build->buildType.has_value(), "a parsed build always has a build type");
    fuzzCheck(build->isInProgressOrConfig() ==
                  (build->isInProgress() || build->isConfig() || build->isWaitingInstance()),
              "running means in progress, config or waiting");
    // No finish time is allowed. A text such as 18/12/2026 07:30 counts 10 + 1 + 5 = 16
    // characters.
    const std::optional<QString> finished = build->finishTimeFormatted();
    fuzzCheck(!finished || finished->size() == 16, "a finish time reads dd/MM/yyyy HH:mm");
    // The result is dropped: the call is here so that a crash inside it ends the run.
    build->statusColor();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto decoded =
        ResponseDecoder::decodeData({200, {}, "application/json", fuzzInput(data, size)});
    const auto* value = std::get_if<QJsonValue>(&decoded);
    if (!value)
        return 0;
    checkBuild(*value);
    // toArray() is empty for a value that is not a list, so a single object is checked just once,
    // above.
    for (const QJsonValue& element : value->toArray())
        checkBuild(element);
    return 0;
}

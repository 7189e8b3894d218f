// A service answer read as teams, one team or a list of them (the team
// endpoints answer both ways).

#include "commons/http/response_decoder.h"
#include "fuzz_check.h"
#include "team/models/team.h"

#include <QJsonArray>

namespace {

void readTeam(const QJsonValue& value)
{
    const auto team = Team::fromJson(value);
    if (!team)
        return;
    fuzzCheck(!team->isManager(std::nullopt), "nobody signed in never manages a team");
    if (team->manager)
        fuzzCheck(team->isManager(team->manager->username), "the manager manages the team");
    else
        fuzzCheck(!team->isManager(QStringLiteral("x")), "a team without manager has no manager");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto decoded =
        ResponseDecoder::decodeData({200, {}, "application/json", fuzzInput(data, size), {}});
    const auto* value = std::get_if<QJsonValue>(&decoded);
    if (!value)
        return 0;
    readTeam(*value);
    for (const QJsonValue& element : value->toArray())
        readTeam(element);
    return 0;
}

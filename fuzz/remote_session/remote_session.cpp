// Outside input of a configuration build's remote session: the connection
// details the service answers, and the change counts git prints for a patch
// that came from the build machine. A record read must carry valid ports.

#include "builds/models/build_connect_model.h"
#include "builds/services/git_patch.h"
#include "commons/http/response_decoder.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = fuzzInput(data, size);
    const QList<PatchFileChange> changes = GitPatch::parseNumstat(input);
    fuzzCheck(changes.size() <= input.count('\0') + 1, "at most one change per record");

    const auto decoded = ResponseDecoder::decodeData({200, {}, "application/json", input});
    const auto* value = std::get_if<QJsonValue>(&decoded);
    if (!value)
        return 0;
    QString problem;
    const auto details = BuildConnectModel::fromJson(*value, &problem);
    fuzzCheck(details.has_value() == problem.isEmpty(), "a refused record names its problem");
    if (details)
        fuzzCheck(details->sshPort >= 0 && details->sshPort <= 65535 &&
                      details->remoteDesktopPort >= 0 && details->remoteDesktopPort <= 65535 &&
                      details->stopTime.isValid(),
                  "ports and stop time are valid");
    return 0;
}

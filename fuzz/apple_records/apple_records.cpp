// A service answer read as developer accounts and applications, one record or
// a list of them. A record written and read back keeps every written member.

#include "apple_development/models/application.h"
#include "apple_development/models/developer_account.h"
#include "commons/http/response_decoder.h"
#include "fuzz_check.h"

#include <QJsonArray>

namespace {

// Leaves the applications out, because an account's written form doesn't carry them; the caller
// checks that they come back empty.
bool sameAccount(const DeveloperAccount& a, const DeveloperAccount& b)
{
    return a.key == b.key && a.name == b.name && a.appleId == b.appleId &&
           a.apiKeyId == b.apiKeyId && a.manager == b.manager;
}

// Tries the value as both kinds of record, since the input doesn't say which it is. Whatever is
// accepted must survive being written and read again; a value neither reader accepts is no
// finding.
void readRecord(const QJsonValue& value)
{
    if (const auto account = DeveloperAccount::fromJson(value)) {
        const auto again = DeveloperAccount::fromJson(account->toJson());
        fuzzCheck(again && sameAccount(*again, *account) && again->applications.isEmpty(),
                  "an account reads back as itself, without its applications");
        fuzzCheck(account->toString() == account->name + " (" + account->key + ")",
                  "an account's label");
    }
    if (const auto application = Application::fromJson(value)) {
        const auto again = Application::fromJson(application->toJson());
        // The has_value() comparison comes before the accounts are dereferenced: once it holds, an
        // account in the copy means there is one in the original too.
        fuzzCheck(again && again->key == application->key && again->name == application->name &&
                      again->appleName == application->appleName &&
                      again->bundleId == application->bundleId &&
                      again->account.has_value() == application->account.has_value() &&
                      (!again->account || sameAccount(*again->account, *application->account)),
                  "an application reads back as itself");
        fuzzCheck(application->account || application->toString().endsWith(", account: null)"),
                  "an application without account has the long text form");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto decoded =
        ResponseDecoder::decodeData({200, {}, "application/json", fuzzInput(data, size)});
    const auto* value = std::get_if<QJsonValue>(&decoded);
    // Input that doesn't decode as JSON ends here, as a normal outcome.
    if (!value)
        return 0;
    readRecord(*value);
    // toArray() is empty for anything but an array, so a single record is read just once, above.
    // Lists inside lists are not unfolded.
    for (const QJsonValue& element : value->toArray())
        readRecord(element);
    return 0;
}

/*
 * Turns developer-account operations into HTTP calls and their answers into typed responses.
 * Listing parses the records, while adding and deleting report just success or the carried-over
 * error. Parameters are taken by value because a coroutine keeps its own copies in its frame,
 * where they outlast each wait; references could dangle.
 */
#include "apple_development/services/apple_services.h"

#include "apple_development/services/apple_logging.h"
#include "commons/http/api_request.h"
#include "commons/http/path_segment.h"
#include "commons/http/record_list.h"
#include "l10n/l10n.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Ends in a slash so that a key can be appended directly: "k1" gives
// "api/v1/developer-accounts/k1/".
const QString listPath = QStringLiteral("api/v1/developer-accounts/");

} // namespace

QCoro::Task<APIResponse<QList<DeveloperAccount>>> AppleServices::getDeveloperAccountList()
{
    const auto response = co_await APIRequest::get(listPath);
    co_return co_await readRecordListInBackground<DeveloperAccount>(response, lcApple,
                                                                    "developer accounts");
}

QCoro::Task<APIResponse<bool>> AppleServices::developerAccountAdd(QString privateKeyFile,
                                                                  QString issuerId, QString keyId,
                                                                  QString name, QString teamId)
{
    // Opened just to learn whether it can be read. The handle closes at the end of this statement,
    // and the upload below is given the path instead.
    if (QFile file(privateKeyFile); !file.open(QIODevice::ReadOnly)) {
        qCWarning(lcApple) << "the private key file cannot be read:" << file.errorString();
        // The general failure supplies the error state; its detail is then replaced by a localized
        // text about the key file.
        auto unreadable = APIResponse<bool>::failure(APIErrors::defaultError);
        unreadable.detail = L10n().appleAddPrivateKeyUnreadable();
        co_return unreadable;
    }
    // The team id travels as "apple_id". These names, with the file's "api_private_key", are the
    // keys AppleAddErrors looks up, so a rename must be made in both places for messages to reach
    // their inputs.
    const APIRequest::Fields fields{{QStringLiteral("name"), name},
                                    {QStringLiteral("apple_id"), teamId},
                                    {QStringLiteral("api_key_id"), keyId},
                                    {QStringLiteral("api_issuer_id"), issuerId}};
    const QList<MultipartFile> files{MultipartFile{
        QStringLiteral("api_private_key"), QFileInfo(privateKeyFile).fileName(), privateKeyFile}};
    const auto response = co_await APIRequest::multiPartRequest(listPath, files, fields);
    if (response.hasError)
        co_return APIResponse<bool>::from(response);
    // The answer's body is not read, so a caller wanting the new account has to fetch the list
    // again.
    co_return APIResponse<bool>::success(true);
}

QCoro::Task<APIResponse<bool>> AppleServices::developerAccountDelete(QString key)
{
    // The key goes through pathSegment because it becomes part of the address.
    const auto response =
        co_await APIRequest::deleteRequest(listPath + pathSegment(key) + QLatin1Char('/'));
    if (response.hasError)
        co_return APIResponse<bool>::from(response);
    co_return APIResponse<bool>::success(true);
}

#include "apple_json.h"

Json accountJson(const DeveloperAccountRecord& account)
{
    return Json{{"key", account.key},
                {"name", account.name},
                {"apple_id", account.appleId},
                {"api_key_id", account.apiKeyId},
                {"manager", account.manager}};
}

Json applicationJson(const ApplicationRecord& application)
{
    return Json{{"key", application.key},
                {"name", application.name},
                {"apple_name", application.appleName},
                {"bundle_id", application.bundleId}};
}

Json applicationWithAccountJson(const ApplicationRecord& application,
                                const DeveloperAccountRecord& account)
{
    Json json = applicationJson(application);
    json["account"] = accountJson(account);
    return json;
}

/*
 * Turns the service's JSON into team records, all or nothing: one member of the wrong type makes
 * the whole record none instead of a partly filled one. Team::fromJson reads the required texts
 * first, then the optional manager, then the three arrays through arrayOf, which takes the reader
 * for one element as a parameter. Absent and null members count as empty, not as errors.
 */
#include "team/models/team.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// The array under the key, empty when it is absent or null, none when it holds
// something else or an element that does not read.
template <class Element, class Read>
std::optional<QList<Element>> arrayOf(const QJsonObject& object, const char* key, Read read)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return QList<Element>();
    if (!value.isArray())
        return std::nullopt;
    QList<Element> elements;
    for (const QJsonValue& element : value.toArray()) {
        std::optional<Element> parsed = read(element);
        // One bad element discards the array: ["a", 5] read with textOf gives none, not a list
        // holding "a".
        if (!parsed)
            return std::nullopt;
        elements.append(std::move(*parsed));
    }
    return elements;
}

std::optional<QString> textOf(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

std::optional<TeamManager> TeamManager::fromJson(const QJsonValue& json)
{
    // toObject() gives an empty object for any other kind of value, so the lookups are harmless
    // before the check below.
    const QJsonObject object = json.toObject();
    const auto username = textOf(object.value(QStringLiteral("username")));
    const auto email = textOf(object.value(QStringLiteral("email")));
    if (!json.isObject() || !username || !email)
        return std::nullopt;
    return TeamManager{*username, *email};
}

std::optional<Team> Team::fromJson(const QJsonValue& json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    const auto key = textOf(object.value(QStringLiteral("key")));
    const auto name = textOf(object.value(QStringLiteral("name")));
    if (!key || !name)
        return std::nullopt;

    std::optional<TeamManager> manager;
    const QJsonValue managerJson = object.value(QStringLiteral("manager"));
    // Tells a team without a manager from one whose manager does not read: the first is accepted,
    // the second rejects the team.
    if (!managerJson.isUndefined() && !managerJson.isNull()) {
        manager = TeamManager::fromJson(managerJson);
        if (!manager)
            return std::nullopt;
    }
    const auto members = arrayOf<QString>(object, "members", textOf);
    const auto applications = arrayOf<Application>(object, "applications", Application::fromJson);
    const auto accounts =
        arrayOf<DeveloperAccount>(object, "apple_developer_accounts", DeveloperAccount::fromJson);
    // An empty list passes this test, since it checks whether each optional holds a value and not
    // whether the list has elements.
    if (!members || !applications || !accounts)
        return std::nullopt;
    return Team{*key, *name, manager, *members, *applications, *accounts};
}

bool Team::isManager(const std::optional<QString>& username) const
{
    if (!username)
        return false;
    return (manager ? manager->username : QString()) == *username;
}

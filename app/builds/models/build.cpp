/*
 * Turns the service's JSON description of a build into a Build and answers questions about its
 * state. fromJson() reads each member through one MemberReader, which remembers whether a type was
 * wrong, and the verdict is taken once at the end. The state methods compare the parsed codes with
 * known values, and statusColor() and finishTimeFormatted() derive what is displayed from the same
 * fields.
 */
#include "builds/models/build.h"

#include <QDateTime>
#include <QJsonObject>
#include <cmath>

namespace {

// Reads one member: absent and null give none; `ok` turns false for a value
// of another type.
class MemberReader {
public:
    // Keeps a reference, not a copy, so the object must outlive the reader; fromJson() holds it in
    // a local declared before the reader.
    explicit MemberReader(const QJsonObject& object)
        : object_(object)
    {
    }

    bool ok() const { return ok_; }

    // A wrong type returns none, just as an absent member does; only ok() tells them apart. ok_ is
    // never set back to true, so one bad member marks the whole read.
    std::optional<QString> text(const char* key)
    {
        const QJsonValue value = object_.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        if (!value.isString()) {
            ok_ = false;
            return std::nullopt;
        }
        return value.toString();
    }

    std::optional<qint64> integer(const char* key)
    {
        const QJsonValue value = object_.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        const double number = value.toDouble();
        if (!value.isDouble() || std::trunc(number) != number || std::abs(number) > 9.0e15) {
            ok_ = false;
            return std::nullopt;
        }
        return static_cast<qint64>(number);
    }

    // The value's text form in lower case, whatever its type ("null" for none).
    QString lowerCaseText(const char* key) const
    {
        // Does not touch ok_, so an unexpected type here gives a text instead of rejecting the
        // build.
        const QJsonValue value = object_.value(QLatin1String(key));
        switch (value.type()) {
        case QJsonValue::String:
            return value.toString().toLower();
        case QJsonValue::Bool:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QJsonValue::Double: {
            // A whole number is written without exponent or fraction, so 3.0 gives "3" and 2.5
            // gives "2.5". The range test also guards the cast to qint64.
            const double number = value.toDouble();
            return std::trunc(number) == number && std::abs(number) < 9.0e15
                       ? QString::number(static_cast<qint64>(number))
                       : QString::number(number);
        }
        case QJsonValue::Object:
        case QJsonValue::Array:
            return QStringLiteral("[object]");
        default:
            return QStringLiteral("null");
        }
    }

private:
    const QJsonObject& object_;
    bool ok_ = true;
};

} // namespace

std::optional<Build> Build::fromJson(const QJsonValue& json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    MemberReader read(object);
    Build build;
    build.key = read.text("key");
    build.name = read.text("name");
    build.application = read.text("application");
    build.applicationKey = read.text("appKey");
    build.buildType = read.lowerCaseText("build_type");
    build.creator = read.text("creator");
    build.flutterVersion = read.text("flutter_version");
    build.minSdk = read.text("min_sdk");
    build.appVersion = read.text("app_version");
    build.buildNumber = read.integer("build_number");
    build.mode = read.text("mode");
    build.target = read.text("target");
    build.flavor = read.text("flavor");
    build.status = read.text("status");
    // Assigned only when a text was read, so an absent status code leaves statusCode empty.
    if (const std::optional<QString> code = read.text("status_code"))
        build.statusCode = *code;
    build.certificate = read.text("certificate");
    build.profile = read.text("profile");
    build.remoteDesktopStatus = read.text("remote_desktop_status");
    build.finishTime = read.text("finish_time");
    build.errorMessage = read.text("error_message");
    // Carried by the service but not kept; their types are still checked.
    for (const char* ignored : {"source", "substatus", "substatus_code", "start_time"})
        read.text(ignored);
    // Has to follow the last read, including those of the ignored members: a numeric "source"
    // alone makes the whole result none.
    if (!read.ok())
        return std::nullopt;
    return build;
}

// An empty optional equals no state, so without a status code this and the sibling status checks
// return false.
bool Build::isInProgress() const
{
    return statusCode == BuildState::inProgress;
}
bool Build::isConfig() const
{
    return statusCode == BuildState::config;
}
bool Build::isWaitingInstance() const
{
    return statusCode == BuildState::waitingInstance;
}
// Also covers a build still waiting for an instance, which the name does not mention.
bool Build::isInProgressOrConfig() const
{
    return isInProgress() || isConfig() || isWaitingInstance();
}
bool Build::hasSucceeded() const
{
    return statusCode == BuildState::succeeded;
}
bool Build::hasFailed() const
{
    return statusCode == BuildState::failed;
}
bool Build::isStopped() const
{
    return statusCode == BuildState::stopped;
}
bool Build::isAdHoc() const
{
    return buildType == BuildKind::adHoc;
}
bool Build::isConfiguration() const
{
    return buildType == BuildKind::configuration;
}

// Purple is the fallback for whatever the tests above it don't match: config, created and an
// absent code, among others.
StatusColor Build::statusColor() const
{
    if (hasSucceeded())
        return StatusColor::green;
    if (hasFailed())
        return StatusColor::red;
    if (isStopped())
        return StatusColor::orange;
    if (isInProgress())
        return StatusColor::blue;
    if (isWaitingInstance())
        return StatusColor::pink;
    return StatusColor::purple;
}

std::optional<QString> Build::finishTimeFormatted() const
{
    if (!finishTime)
        return std::nullopt;
    QDateTime time = QDateTime::fromString(*finishTime, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    // A time ending in T14:05:00+02:00 is shown as 12:05, and one without a designator stays
    // 14:05. The date can move too: 01:30+02:00 becomes 23:30 on the day before.
    if (time.timeSpec() != Qt::LocalTime)
        time = time.toUTC();
    return time.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

/*
 * Turns the service's JSON into connection details, or into nothing plus one message. fromJson
 * reads each key through a single Reader, which notes the first key that fails and goes on with an
 * empty or zero value, so the half-filled model is dropped at the end if a problem was noted.
 */
#include "builds/models/build_connect_model.h"

#include <QJsonObject>
#include <cmath>

namespace {

class Reader {
public:
    explicit Reader(const QJsonObject& object)
        : object_(object)
    {
    }

    QString text(const char* key)
    {
        const QJsonValue value = object_.value(QLatin1String(key));
        if (!value.isString())
            fail(key, "a text");
        // A value that is not a string gives an empty text here; the caller goes on and learns of
        // it through problem().
        return value.toString();
    }

    int port(const char* key)
    {
        const QJsonValue value = object_.value(QLatin1String(key));
        // The range is checked before the conversion: converting a double
        // beyond an int (2e22) is undefined.
        const double number = value.toDouble(-1);
        // A value that is not a number fails isDouble(); 22.5 fails the floor test, while 22.0
        // passes and becomes 22.
        if (!value.isDouble() || number < 0 || number > 65535 || number != std::floor(number)) {
            fail(key, "a port number");
            return 0;
        }
        return static_cast<int>(number);
    }

    QDateTime dateTime(const char* key)
    {
        // A missing key already fails in text(), so the message says "a text"; the second fail()
        // for the invalid date changes nothing.
        const QDateTime parsed = QDateTime::fromString(text(key), Qt::ISODateWithMs);
        if (!parsed.isValid())
            fail(key, "an ISO 8601 date-time");
        return parsed;
    }

    const QString& problem() const { return problem_; }

private:
    void fail(const char* key, const char* expected)
    {
        if (problem_.isEmpty())
            problem_ = QStringLiteral("\"%1\" is missing or not %2")
                           .arg(QLatin1String(key), QLatin1String(expected));
    }

    QJsonObject object_;
    QString problem_;
};

} // namespace

std::optional<BuildConnectModel> BuildConnectModel::fromJson(const QJsonValue& json,
                                                             QString* problem)
{
    if (!json.isObject()) {
        if (problem)
            *problem = QStringLiteral("the connection details are not an object");
        return std::nullopt;
    }
    Reader read(json.toObject());
    BuildConnectModel model;
    model.key = read.text("key");
    model.name = read.text("name");
    model.hostIp = read.text("host_ip");
    // Checked but not stored: details without this text are refused like those without a password.
    read.text("remote_desktop_status");
    model.rustdeskId = read.text("rustdesk_id");
    model.rustdeskPassword = read.text("rustdesk_password");
    model.remoteDesktopPort = read.port("remote_desktop_port");
    model.sshPort = read.port("ssh_port");
    model.password = read.text("password");
    model.stopTime = read.dateTime("stop_time");
    if (!read.problem().isEmpty()) {
        if (problem)
            *problem = read.problem();
        return std::nullopt;
    }
    return model;
}

#pragma once

#include <QList>
#include <QString>
#include <optional>

// One choice of a start-build drop-down: the identifier sent to the service
// and the label shown.
struct StartOption {
    QString identifier;
    QString label;
};

// The build modes and the build types, in drop-down order.
const QList<StartOption>& modeMap();
const QList<StartOption>& buildTypeMap();

std::optional<QString> labelOf(const QList<StartOption>& options, const QString& identifier);
// The identifier of the first option with this label.
std::optional<QString> identifierOf(const QList<StartOption>& options, const QString& label);

// Where the pre-filled Flutter version came from.
enum class FlutterVersionSource { quorixFile, lastAvailableVersion };

QString labelOf(FlutterVersionSource source);

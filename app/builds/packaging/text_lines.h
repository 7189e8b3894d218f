#pragma once

#include <QStringList>

// The lines of a text whose line ends are LF, CR LF or CR.
QStringList textLines(const QString& text);

#pragma once

#include <QJsonObject>
#include <QString>

// Reads a zip archive back with readers that share nothing with the client:
// Python's zipfile and Info-ZIP's unzip.
namespace ZipInspector {

// {"ok": every CRC matched, "zip64": the archive has a ZIP64 end record,
//  "count": the number of entries, "entries": {name: {"method", "size", "crc", "mode", "mtime" (the
//  exact time of the extended-timestamp field, or null), "dos" [y,m,d,h,mi,s]}}};
// an empty object when the archive cannot be read.
QJsonObject inspect(const QString& archivePath);
// Only "zip64" and "count", read from the central directory.
QJsonObject inspectDirectory(const QString& archivePath);

// Whether "unzip -t" finds the archive sound.
bool unzipAccepts(const QString& archivePath);

} // namespace ZipInspector

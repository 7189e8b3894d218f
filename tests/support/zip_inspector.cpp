/*
 * Examines archives with tools independent of the program under test: Python's zipfile module and
 * unzip. The Python script prints one JSON object, which run() parses.
 */
#include "zip_inspector.h"

#include <QJsonDocument>
#include <QProcess>

namespace {

// With "full", testzip() reads every entry and checks its CRC, and each entry's details are
// listed; otherwise `ok` is null and `entries` empty. The mode is the upper 16 bits of the
// external attributes: 0x81A40000 gives 0x81A4, octal 100644. `mtime` stays null unless an extra
// field tagged 0x5455 carries it. The zip64 marker is sought only in the file's tail, so a huge
// archive is not read whole.
constexpr const char* kScript = R"PY(
import json, struct, sys, zipfile
path, full = sys.argv[1], sys.argv[2] == "full"
with zipfile.ZipFile(path) as archive:
    count = len(archive.infolist())
    entries = {}
    for info in archive.infolist() if full else []:
        mtime = None
        extra = info.extra
        while len(extra) >= 4:
            tag, size = struct.unpack('<HH', extra[:4])
            body = extra[4:4 + size]
            if tag == 0x5455 and size >= 5 and body[0] & 1:
                mtime = struct.unpack('<I', body[1:5])[0]
            extra = extra[4 + size:]
        entries[info.filename] = {"method": info.compress_type, "size": info.file_size, "crc": info.CRC,
                                  "mode": info.external_attr >> 16, "mtime": mtime, "dos": list(info.date_time)}
    ok = archive.testzip() is None if full else None
with open(path, 'rb') as raw:
    raw.seek(0, 2)
    end = raw.tell()
    raw.seek(max(0, end - 65536 - 98))
    tail = raw.read()
print(json.dumps({"ok": ok, "zip64": b'PK\x06\x06' in tail, "count": count, "entries": entries}))
)PY";

QJsonObject run(const QString& archivePath, const QString& depth)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(kScript), archivePath, depth});
    // A missing python3, a time-out or an archive that zipfile rejects all give an empty object.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

} // namespace

QJsonObject ZipInspector::inspect(const QString& archivePath)
{
    return run(archivePath, QStringLiteral("full"));
}

QJsonObject ZipInspector::inspectDirectory(const QString& archivePath)
{
    return run(archivePath, QStringLiteral("directory"));
}

bool ZipInspector::unzipAccepts(const QString& archivePath)
{
    QProcess unzip;
    // -t tests the entries without extracting them; unzip's exit code 1, for mere warnings, counts
    // as refusal too.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tqq"), archivePath});
    return unzip.waitForFinished(60000) && unzip.exitStatus() == QProcess::NormalExit &&
           unzip.exitCode() == 0;
}

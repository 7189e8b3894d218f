#pragma once

#include <QList>
#include <QString>

// One KEY=VALUE setting of a project file ".quorix".
struct QuorixFileLine {
    QString key;
    QString value;

    bool operator==(const QuorixFileLine&) const = default;
};

// The project file ".quorix": the start settings saved in a project folder.
class QuorixFile {
public:
    // The settings of a project file's text, in file order, key and value
    // trimmed. A line that is not exactly KEY=VALUE is logged and left out;
    // a line whose key starts with "#" is a comment; an empty key is skipped.
    static QList<QuorixFileLine> parse(const QString& text);
    // The text of a project file: one KEY=VALUE line per setting, LF-ended.
    static QString compose(const QList<QuorixFileLine>& lines);
};

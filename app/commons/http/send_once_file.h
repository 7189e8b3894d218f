#pragma once

#include <QFile>

// A file to upload that the transport may read only once. When a connection
// breaks after the request was sent, the transport sends it again on a new
// connection if it can rewind the body; a build would then start twice. This
// file refuses to rewind once read, so the upload fails instead.
class SendOnceFile : public QFile {
public:
    using QFile::QFile;

    bool reset() override;
    bool seek(qint64 position) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    bool read_ = false;
};

#pragma once

#include <QString>

// One file part of a multipart upload; the content is streamed from disk.
struct MultipartFile {
    QString field;
    QString fileName;
    QString filePath;
};

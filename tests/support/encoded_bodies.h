#pragma once

#include <QByteArray>

// Bodies as a service sends them in a content encoding, made by the encoders
// themselves (zlib and brotli), at the levels front ends use.
namespace EncodedBodies {

QByteArray gzip(const QByteArray& plain);
// Deflate in its zlib wrapper, as HTTP names it, or raw, as some servers send it.
QByteArray deflate(const QByteArray& plain, bool zlibWrapped = true);
QByteArray brotli(const QByteArray& plain);

} // namespace EncodedBodies

#pragma once

#include <QString>

// Addresses of the online documentation, below the base address of the settings.
namespace Documentation {

// The page at `path` ("/en/latest/tutorial/index.html").
QString page(const QString& path);

// The entry `anchor` of the reference guide.
QString referenceGuide(const QString& anchor);

} // namespace Documentation

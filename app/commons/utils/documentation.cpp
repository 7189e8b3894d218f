/*
 * Builds documentation addresses by joining text to the configured base; no slash or escaping is
 * added.
 */
#include "commons/utils/documentation.h"

#include "settings.h"

namespace Documentation {

QString page(const QString& path)
{
    return settings().documentationUrl + path;
}

QString referenceGuide(const QString& anchor)
{
    return page(QStringLiteral("/en/latest/reference_guide/index.html#") + anchor);
}

} // namespace Documentation

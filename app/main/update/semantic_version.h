#pragma once

#include <QString>
#include <QStringList>
#include <compare>
#include <optional>

// A version number read as major.minor.patch with an optional pre-release and
// build part ("1.0.4", "1.2", "2.0.0-beta.1+7", a leading "v" tolerated).
// Missing minor and patch numbers count as 0. Ordering follows semantic
// versioning precedence: the build part is ignored, a pre-release is lower than
// its release.
class SemanticVersion {
public:
    // None when the text is not a version.
    static std::optional<SemanticVersion> parse(const QString& text);

    // The text it was read from, without surrounding spaces.
    QString text() const { return text_; }

    friend std::strong_ordering operator<=>(const SemanticVersion& a, const SemanticVersion& b);
    friend bool operator==(const SemanticVersion& a, const SemanticVersion& b)
    {
        return (a <=> b) == 0;
    }

private:
    SemanticVersion() = default;

    QString text_;
    quint64 numbers_[3] = {0, 0, 0};
    QStringList preRelease_;
};

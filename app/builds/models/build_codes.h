#pragma once

#include <QString>
#include <utility>

// A build's type, from the text the service shows (lower case).
enum class BuildKind {
    configuration,
    development,
    adHoc,
    distribution,
    validation,
    publication,
    other
};

// Where a build stands, from the service's status code.
enum class BuildState {
    created,
    waitingInstance,
    inProgress,
    config,
    succeeded,
    failed,
    stopped,
    archived,
    deleted,
    other
};

BuildKind buildKindOf(const QString& text);
BuildState buildStateOf(const QString& code);

// A code the service sends as text: its meaning, read once when the text is
// taken, and the text itself, kept as the service wrote it for display and
// for sending back. A text the client does not know means `other`.
template <class Meaning, Meaning (*read)(const QString&)> class ServiceCode {
public:
    ServiceCode(QString text)
        : text_(std::move(text))
        , meaning_(read(text_))
    {
    }

    Meaning meaning() const { return meaning_; }
    const QString& text() const { return text_; }

    bool operator==(Meaning meaning) const { return meaning_ == meaning; }
    bool operator==(const QString& text) const { return text_ == text; }
    bool operator==(const ServiceCode& other) const { return text_ == other.text_; }

private:
    QString text_;
    Meaning meaning_;
};

using BuildTypeCode = ServiceCode<BuildKind, buildKindOf>;
using BuildStatusCode = ServiceCode<BuildState, buildStateOf>;

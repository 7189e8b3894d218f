// A project folder's own files: ".quorix", ".quorixignore" and pubspec.yaml,
// read from the same bytes. A project file written from its settings reads
// back as the same settings.

#include "builds/packaging/ignore_rules.h"
#include "builds/packaging/pubspec_version.h"
#include "builds/packaging/quorix_file.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = fuzzInput(data, size);
    const QString text = QString::fromUtf8(input);

    const QList<QuorixFileLine> lines = QuorixFile::parse(text);
    fuzzCheck(QuorixFile::parse(QuorixFile::compose(lines)) == lines,
              "a project file reads back as written");

    const IgnoreRules rules = IgnoreRules::parse(text);
    for (const QStringList* patterns : {&rules.directoryPatterns, &rules.filePatterns}) {
        for (const QString& pattern : *patterns)
            fuzzCheck(!pattern.isEmpty(), "an ignore pattern is never empty");
    }

    const PubspecVersion version = PubspecVersion::parse(input);
    fuzzCheck(!version.appVersion || version.appVersion->count(QLatin1Char('.')) == 2,
              "an app version has three numbers");
    return 0;
}

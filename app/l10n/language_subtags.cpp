/*
 * Maps outdated language codes to their current ones, so that two spellings of one language
 * compare equal. The work is a single lookup in a fixed table, and a code the table lacks passes
 * through unchanged. resolveLocale puts both sides of its comparison through this function, so the
 * result has to depend on the argument alone. The table is built at the first call and only read
 * afterwards.
 */
#include "l10n/language_subtags.h"

#include <QHash>

namespace {

// Deprecated language subtags and their preferred values.
const QHash<QString, QString>& replacements()
{
    // Keys must be lower case, because the lookup lowers its argument first. No value is itself a
    // key, so one step reaches the final code; a new row has to keep that, since chains are not
    // followed. Several keys may share a value: "ktr", "kzj", "kzt" and "tdu" all give "dtp".
    static const QHash<QString, QString> table{
        {QStringLiteral("in"), QStringLiteral("id")},
        {QStringLiteral("iw"), QStringLiteral("he")},
        {QStringLiteral("ji"), QStringLiteral("yi")},
        {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("mo"), QStringLiteral("ro")},
        {QStringLiteral("aam"), QStringLiteral("aas")},
        {QStringLiteral("adp"), QStringLiteral("dz")},
        {QStringLiteral("asd"), QStringLiteral("snz")},
        {QStringLiteral("aue"), QStringLiteral("ktz")},
        {QStringLiteral("ayx"), QStringLiteral("nun")},
        {QStringLiteral("bgm"), QStringLiteral("bcg")},
        {QStringLiteral("bjd"), QStringLiteral("drl")},
        {QStringLiteral("ccq"), QStringLiteral("rki")},
        {QStringLiteral("cjr"), QStringLiteral("mom")},
        {QStringLiteral("cka"), QStringLiteral("cmr")},
        {QStringLiteral("cmk"), QStringLiteral("xch")},
        {QStringLiteral("coy"), QStringLiteral("pij")},
        {QStringLiteral("cqu"), QStringLiteral("quh")},
        {QStringLiteral("drh"), QStringLiteral("khk")},
        {QStringLiteral("drw"), QStringLiteral("prs")},
        {QStringLiteral("gav"), QStringLiteral("dev")},
        {QStringLiteral("gfx"), QStringLiteral("vaj")},
        {QStringLiteral("ggn"), QStringLiteral("gvr")},
        {QStringLiteral("gti"), QStringLiteral("nyc")},
        {QStringLiteral("guv"), QStringLiteral("duz")},
        {QStringLiteral("hrr"), QStringLiteral("jal")},
        {QStringLiteral("ibi"), QStringLiteral("opa")},
        {QStringLiteral("ilw"), QStringLiteral("gal")},
        {QStringLiteral("jeg"), QStringLiteral("oyb")},
        {QStringLiteral("kgc"), QStringLiteral("tdf")},
        {QStringLiteral("kgh"), QStringLiteral("kml")},
        {QStringLiteral("koj"), QStringLiteral("kwv")},
        {QStringLiteral("krm"), QStringLiteral("bmf")},
        {QStringLiteral("ktr"), QStringLiteral("dtp")},
        {QStringLiteral("kvs"), QStringLiteral("gdj")},
        {QStringLiteral("kwq"), QStringLiteral("yam")},
        {QStringLiteral("kxe"), QStringLiteral("tvd")},
        {QStringLiteral("kzj"), QStringLiteral("dtp")},
        {QStringLiteral("kzt"), QStringLiteral("dtp")},
        {QStringLiteral("lii"), QStringLiteral("raq")},
        {QStringLiteral("lmm"), QStringLiteral("rmx")},
        {QStringLiteral("meg"), QStringLiteral("cir")},
        {QStringLiteral("mst"), QStringLiteral("mry")},
        {QStringLiteral("mwj"), QStringLiteral("vaj")},
        {QStringLiteral("myt"), QStringLiteral("mry")},
        {QStringLiteral("nad"), QStringLiteral("xny")},
        {QStringLiteral("ncp"), QStringLiteral("kdz")},
        {QStringLiteral("nnx"), QStringLiteral("ngv")},
        {QStringLiteral("nts"), QStringLiteral("pij")},
        {QStringLiteral("oun"), QStringLiteral("vaj")},
        {QStringLiteral("pcr"), QStringLiteral("adx")},
        {QStringLiteral("pmc"), QStringLiteral("huw")},
        {QStringLiteral("pmu"), QStringLiteral("phr")},
        {QStringLiteral("ppa"), QStringLiteral("bfy")},
        {QStringLiteral("ppr"), QStringLiteral("lcq")},
        {QStringLiteral("pry"), QStringLiteral("prt")},
        {QStringLiteral("puz"), QStringLiteral("pub")},
        {QStringLiteral("sca"), QStringLiteral("hle")},
        {QStringLiteral("skk"), QStringLiteral("oyb")},
        {QStringLiteral("tdu"), QStringLiteral("dtp")},
        {QStringLiteral("thc"), QStringLiteral("tpo")},
        {QStringLiteral("thx"), QStringLiteral("oyb")},
        {QStringLiteral("tie"), QStringLiteral("ras")},
        {QStringLiteral("tkk"), QStringLiteral("twm")},
        {QStringLiteral("tlw"), QStringLiteral("weo")},
        {QStringLiteral("tmp"), QStringLiteral("tyj")},
        {QStringLiteral("tne"), QStringLiteral("kak")},
        {QStringLiteral("tnf"), QStringLiteral("prs")},
        {QStringLiteral("tsf"), QStringLiteral("taj")},
        {QStringLiteral("uok"), QStringLiteral("ema")},
        {QStringLiteral("xba"), QStringLiteral("cax")},
        {QStringLiteral("xia"), QStringLiteral("acn")},
        {QStringLiteral("xkh"), QStringLiteral("waw")},
        {QStringLiteral("xsj"), QStringLiteral("suj")},
        {QStringLiteral("ybd"), QStringLiteral("rki")},
        {QStringLiteral("yma"), QStringLiteral("lrr")},
        {QStringLiteral("ymt"), QStringLiteral("mtm")},
        {QStringLiteral("yos"), QStringLiteral("zom")},
        {QStringLiteral("yuu"), QStringLiteral("yug")},
    };
    // Handing out a reference avoids copying the hash object for each lookup; it stays valid
    // because the table is static.
    return table;
}

} // namespace

// Expects a bare language code, not a locale name: "iw" gives "he", but "iw_IL" is no key and
// comes back as it is. An empty code also comes back empty. Applying the function twice gives the
// same result as applying it once.
QString canonicalLanguageCode(const QString& languageCode)
{
    // Only the key is lowered, not the default. "IW" therefore finds "iw" and gives "he", while a
    // code without a row keeps its case: "EN" stays "EN" and does not equal "en". Without the
    // second argument, such a code would turn into an empty string.
    return replacements().value(languageCode.toLower(), languageCode);
}

/*
 * Maps intensity texts to ranks 1 to 9 and back. Feed texts go through the feed's IntensityClass,
 * while settings may also use the Japanese display forms, ranked by their place in DisplayTexts.
 */
#include "alert/intensityrank.h"

#include "feed/observedintensity.h"

#include <array>

namespace {

const std::array<QString, IntensityRankCount> DisplayTexts = {
    QStringLiteral("1"),   QStringLiteral("2"),   QStringLiteral("3"),   QStringLiteral("4"), QStringLiteral("5弱"),
    QStringLiteral("5強"), QStringLiteral("6弱"), QStringLiteral("6強"), QStringLiteral("7"),
};

int DisplayRank(const QString& Text)
{
    for (std::size_t i = 0; i < DisplayTexts.size(); ++i) {
        // The rank is the index plus one: "5弱" at index 4 gives 5, which is LowerFiveRank.
        if (DisplayTexts[i] == Text)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

}  // namespace

int IntensityRank(const QString& FeedText)
{
    return IntensityClass(FeedText);
}

int IntensityRankFromSetting(const QString& Text)
{
    QString text = Text.trimmed();
    if (text.startsWith(QStringLiteral("震度")))
        text = text.mid(2);
    // Full-width digits, as Japanese input methods often type them.
    for (QChar& c : text) {
        // Example: "震度５強" loses its prefix and the ５ becomes 5, leaving "5強", whose display form
        // ranks 6.
        if (c >= u'０' && c <= u'９')
            c = QChar(u'0' + (c.unicode() - u'０'));
    }
    // The feed form is tried first; a 0 from it falls through to the display forms.
    if (const int rank = IntensityClass(text))
        return rank;
    return DisplayRank(text);
}

QString IntensityFeedText(int Rank)
{
    return IntensityClassText(Rank);
}

QString IntensityDisplayText(int Rank)
{
    // Ranks outside 1 to 9, 0 included, give an empty string.
    return Rank >= 1 && Rank <= IntensityRankCount ? DisplayTexts[Rank - 1] : QString();
}

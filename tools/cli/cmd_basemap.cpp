/*
 * The basemap command takes -o and an optional --ini, loads the settings, paints the test map in
 * the configured colours at the map layer's size, and saves it as PNG. A failed paint or write
 * exits with 1, and settings that cannot be loaded exit with 2.
 */
#include "commands.h"

#include "basemap/maplayer.h"

#include <QImage>

#include <exception>
#include <optional>

namespace {

struct BasemapOptions {
    QString iniPath;
    QString outPath;
};

std::optional<BasemapOptions> ParseOptions(const QStringList& Args)
{
    BasemapOptions options;
    for (qsizetype i = 0; i < Args.size(); ++i) {
        // An option that comes last without a value falls through to the usage error, so "-o"
        // alone fails; a repeated option keeps its last value.
        const bool hasValue = i + 1 < Args.size();
        if (Args[i] == u"-o" && hasValue)
            options.outPath = Args[++i];
        else if (Args[i] == u"--ini" && hasValue)
            options.iniPath = Args[++i];
        else
            return std::nullopt;
    }
    // -o is required; --ini may be left out, which passes an empty path to SettingsFrom.
    if (options.outPath.isEmpty())
        return std::nullopt;
    return options;
}

int Basemap(const QStringList& Args)
{
    const auto options = ParseOptions(Args);
    if (!options)
        return UsageError("basemap");
    const auto settings = SettingsFrom(options->iniPath);
    if (!settings)
        return 2;
    TMapLayer layer;
    QImage map(layer.Width(), layer.Height(), QImage::Format_ARGB32);
    try {
        layer.TestMap(settings->MapColors, map);
    } catch (const std::exception& e) {
        PrintError(QString::fromUtf8(e.what()));
        return 1;
    }
    // TestMap can return without throwing and still leave the layer not done; this counts as a
    // failure too.
    if (!layer.Done()) {
        PrintError(QStringLiteral("the base map could not be painted"));
        return 1;
    }
    if (!map.save(options->outPath, "PNG")) {
        PrintError(options->outPath + QStringLiteral(": cannot be written"));
        return 1;
    }
    return 0;
}

[[maybe_unused]] const bool registered = RegisterCommand("basemap", "basemap [--ini FILE] -o OUT.png", Basemap);

}  // namespace

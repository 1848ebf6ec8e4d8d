#pragma once

#include <QString>

// The agency's site: where the feed is served and how often the program asks for it.

// Scheme and host.
inline constexpr char AgencyBaseUrl[] = "https://www.jma.go.jp";

// Paths on the host: the list document, and the folder of the detail documents (followed by
// a report's "json" file name).
inline constexpr char ListPath[] = "/bosai/quake/data/list.json";
inline constexpr char DetailFolderPath[] = "/bosai/quake/data/";

// The address of the detail document Json on the site whose scheme and host are BaseUrl.
inline QString DetailUrl(const QString& BaseUrl, const QString& Json)
{
    return BaseUrl + QLatin1String(DetailFolderPath) + Json;
}

// Seconds between polls: the interval at start, and the longest that the window and the
// command-line watcher accept.
inline constexpr int DefaultAccessInterval = 180;
inline constexpr int MaxAccessInterval = 300;

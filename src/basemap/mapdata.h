#pragma once

#include <QString>
#include <QtGlobal>

// The channel-coded map image as the base map reads it: rows top to bottom, each pixel three
// bytes R, G, B (the classes of surface rest on these exact values).
struct TCodedMap {
    const uchar* Bits = nullptr;
    int Width = 0;
    int Height = 0;
    qsizetype BytesPerLine = 0;

    bool IsNull() const { return Bits == nullptr; }
};

constexpr int MapDataWidth = 960;
constexpr int MapDataHeight = 970;

// The coded image held by the resource at Path: 960 x 970 raw R G B bytes stored without
// compression, read in place (nothing is decoded or copied). A resource of another size or a
// compressed one gives a null map, and Fault, when given, says what was found instead; a
// missing resource throws.
TCodedMap CodedMapResource(const QString& Path, QString* Fault = nullptr);

// CodedMapResource of the built-in coded image, the resource "MapData".
TCodedMap BuiltInMapData(QString* Fault = nullptr);

// Hands the pages that only the built-in map's bytes fill back to the system: the base map is
// painted once per run, and the 2.8 MB need not stay resident after it. Reading the map again
// brings them back from the program file. Meant for the built-in map only: a map whose bytes
// lie outside every loaded object (on the heap, say) is left alone.
void ReleaseMapData(const TCodedMap& Map);

#pragma once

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

// The built-in coded image, the resource "MapData": 960 x 970 raw R G B bytes, read in place
// (nothing is decoded or copied). A resource of another size gives a null map; a missing
// resource throws.
TCodedMap BuiltInMapData();

// Hands the pages that only the built-in map's bytes fill back to the system: the base map is
// painted once per run, and the 2.8 MB need not stay resident after it. Reading the map again
// brings them back from the program file. Meant for the built-in map only: a map whose bytes
// lie outside every loaded object (on the heap, say) is left alone.
void ReleaseMapData(const TCodedMap& Map);

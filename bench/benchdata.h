#pragma once

#include <QByteArray>

// The largest detail document at hand (the 震源・震度情報 of an M7.1 earthquake): 19
// prefectures, 60 areas, 416 cities, 1058 stations.
inline constexpr char LargestDetailDocument[] = "20260728163148_20260728162718_VXSE5k_1.json";

// The bytes of the file Name of the tests' data folder; empty when it cannot be read.
QByteArray TestData(const char* Name);

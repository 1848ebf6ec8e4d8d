#pragma once

#include <cstdint>

// 32-bit ARGB, alpha in the top byte.
using TAlphaColor = std::uint32_t;

// The fields of a surface coloured either in one colour or by a gradient over its depth or
// height: IsClassMono (one colour), ClassMono (that colour), ClassGrad1 (the gradient at the
// channel's value 255) and ClassGrad2 (at 0), with their defaults.
#define TAVREL_SURFACE_COLOR_FIELDS(FIELD, Class, MonoDefault, Grad1Default, Grad2Default)            \
    FIELD(bool, Is##Class##Mono, false) FIELD(TAlphaColor, Class##Mono, MonoDefault)                    \
        FIELD(TAlphaColor, Class##Grad1, Grad1Default) FIELD(TAlphaColor, Class##Grad2, Grad2Default)

// The map colour settings in declaration order, as FIELD(Type, Name, Default); a default is
// what a settings file without the key gives. The record below is declared from this list,
// and the settings file reads and writes it, one key per field spelled like the field.
#define TAVREL_MAP_COLOR_FIELDS(FIELD)                                                               \
    TAVREL_SURFACE_COLOR_FIELDS(FIELD, Sea, 0xFF3070FF, 0xFF50A0FF, 0xFF4070FF)                         \
    TAVREL_SURFACE_COLOR_FIELDS(FIELD, Japan, 0xFF008000, 0xFF2E8B57, 0xFF404040)                       \
    FIELD(bool, IsForeignDraw, true)                                                                   \
    TAVREL_SURFACE_COLOR_FIELDS(FIELD, Foreign, 0xFF2B56FF, 0xFF778899, 0xFF404040)                     \
    FIELD(bool, IsKenkyoDraw, true)                                                                    \
    FIELD(float, KenkyoBlend, 0.3f)

// The map colour settings: IsSeaMono, SeaMono, SeaGrad1, SeaGrad2, IsJapanMono, JapanMono,
// JapanGrad1, JapanGrad2, IsForeignDraw, IsForeignMono, ForeignMono, ForeignGrad1,
// ForeignGrad2, IsKenkyoDraw, KenkyoBlend.
struct TDrawMapRec {
#define TAVREL_DECLARE_FIELD(Type, Name, Default) Type Name = Default;
    TAVREL_MAP_COLOR_FIELDS(TAVREL_DECLARE_FIELD)
#undef TAVREL_DECLARE_FIELD
};
using PDrawMapRec = TDrawMapRec*;

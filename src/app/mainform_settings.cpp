#include "app/mainform.h"

#include "app/fillrect.h"
#include "app/mainformui.h"
#include "app/settings.h"

void TMainForm::LoadSettings()
{
    FIniFile = OpenSettings(SettingsFileName());
    const TSettings settings = FIniFile ? ::LoadSettings(*FIniFile) : TSettings{};
    move(settings.MainLeft, settings.MainTop);
    FUi->Rectangle1->SetFill(QColor::fromRgba(settings.TitleColor));
    MapColors = std::make_unique<TDrawMapRec>(settings.MapColors);
}

// Without a store (the file could not be read, or the window never started) nothing is
// written, so that a settings file is never replaced by defaults.
void TMainForm::SaveSettings()
{
    if (FIniFile) {
        TSettings values;
        values.MainLeft = x();
        values.MainTop = y();
        values.TitleColor = FUi->Rectangle1->Fill().rgba();
        if (MapColors)
            values.MapColors = *MapColors;
        ::SaveSettings(*FIniFile, values);
    }
    MapColors.reset();
    FIniFile.reset();
}

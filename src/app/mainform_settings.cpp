#include "app/mainform.h"

#include "app/fillrect.h"
#include "app/mainformui.h"
#include "app/settings.h"
#include "app/windowplacement.h"

#include <QTimer>

void TMainForm::LoadSettings()
{
    FIniFile = OpenSettings(SettingsFileName());
    const TSettings settings = FIniFile ? ::LoadSettings(*FIniFile) : TSettings{};
    // a position saved on a monitor that is gone would leave the frameless window out of reach
    move(PlaceOnScreens(QRect(QPoint(settings.MainLeft, settings.MainTop), size())).topLeft());
    FUi->Rectangle1->SetFill(QColor::fromRgba(settings.TitleColor));
    MapColors = std::make_unique<TDrawMapRec>(settings.MapColors);
    FNotifySettings = settings.Notify;
}

// Without a store (the file could not be read, or the window never started) nothing is
// written, so that a settings file is never replaced by defaults.
void TMainForm::SaveSettings()
{
    WriteSettings();
    FSaveTimer->stop();
    MapColors.reset();
    FIniFile.reset();
}

void TMainForm::WriteSettings()
{
    if (!FIniFile)
        return;
    TSettings values;
    values.MainLeft = x();
    values.MainTop = y();
    values.TitleColor = FUi->Rectangle1->Fill().rgba();
    if (MapColors)
        values.MapColors = *MapColors;
    values.Notify = FNotifySettings;
    ::SaveSettings(*FIniFile, values);
}

// Every move or resize restarts the wait, so a drag writes the file once, after it ends.
void TMainForm::SettingsChanged()
{
    if (FIniFile)
        FSaveTimer->start();
}

void TMainForm::moveEvent(QMoveEvent* Event)
{
    QWidget::moveEvent(Event);
    SettingsChanged();
}

void TMainForm::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    SettingsChanged();
}

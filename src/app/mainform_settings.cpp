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
    // where the window is asked to go: a shown window may reach it only later
    FSavedPos = PlaceOnScreens(QRect(QPoint(settings.MainLeft, settings.MainTop), size())).topLeft();
    move(FSavedPos);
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
    FSavedPos = pos();
    values.MainLeft = FSavedPos.x();
    values.MainTop = FSavedPos.y();
    values.TitleColor = FUi->Rectangle1->Fill().rgba();
    if (MapColors)
        values.MapColors = *MapColors;
    values.Notify = FNotifySettings;
    ::SaveSettings(*FIniFile, values);
}

// Every move or resize restarts the wait, so a drag writes the file once, after it ends; the
// events of the window's own placing at start change nothing kept.
void TMainForm::SettingsChanged()
{
    if (FIniFile && pos() != FSavedPos)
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

#pragma once

#include <QImage>

#include <functional>

class QAction;
class QWidget;
class Widget;

// Walks the real main window through what the manual shows, the way a user
// would, with the simulated gauge in the Lib beside this tool. Each step
// leaves the window in its scene and returns the picture of it.
class Tour
{
public:
    Tour();
    ~Tour();

    QImage startedWindow();
    QImage recordedWindow();
    QImage itemMenu();
    QImage newItemDialog();
    QImage histogramTab();
    QImage chartIndicator();
    QImage chartSelection();
    QImage chartZoomed();
    QImage downloadedWindow();
    QImage exportDialog();
    QImage teamDialog();
    QImage helpMenu();
    QImage inspectionTab();
    QImage inspectionSettings();
    QImage inspectionChart();
    QImage reportSettings();
    QImage reportPage();
    QImage photoStrip();
    QImage jobArea();
    QImage excludeMenu();
    QImage excludedReading();

private:
    QAction *action(const char *name) const;
    template<class T> T *child(const char *name) const;
    void settle() const;
    void recordReadings(int count);
    // Runs the call that opens a popup or modal dialog and hands the widget
    // to the handler once it shows; the handler takes its picture, if any,
    // and answers it. False when nothing showed in time.
    bool whileOpen(const std::function<void()> &open, const std::function<void(QWidget *)> &handler);
    QImage windowWith(QWidget *top, QWidget *around = nullptr) const;

    Widget *window = nullptr;
};

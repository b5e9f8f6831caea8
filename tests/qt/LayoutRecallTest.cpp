// A recalled display configuration moves the real windows: pages to their recorded places, and a
// page recorded beyond this desktop into the part of the main window the operator sees.

#include "support/ConsoleFixture.h"
#include "ui/DisplayConfiguration.h"
#include "ui/qt/QtRenderer.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QWidget>

#include <gtest/gtest.h>

namespace orv {
namespace {

using P = ui::PanelId;
using LayoutRecallTest = test::ConsoleFixture;

TEST_F(LayoutRecallTest, recalled_pages_stand_where_the_file_puts_them_and_within_reach) {
    Console& c = start();
    QtRenderer renderer{ui()};
    renderer.flush();
    QMainWindow* main = renderer.mainWindow();
    ASSERT_NE(main, nullptr);
    main->resize(1200, 800);
    QApplication::processEvents();

    DisplayConfiguration d;
    d.set(9, 0, 150); // the ARR view
    d.set(9, 1, 250);
    d.set(9, 2, 1);
    d.set(12, 0, 5000); // the MAG page, recorded on a far larger desktop
    d.set(12, 1, 7000);
    d.set(12, 2, 1);
    d.set(1, 2, 0); // the status panel hidden
    d.set(20, 2, 1);
    writeFile("cfg/pages.srd", d.bytes());
    ASSERT_TRUE(c.layouts().recall("cfg/pages.srd"));
    renderer.flush();
    QApplication::processEvents();

    QWidget* arr = renderer.panelWindow(panel(P::ARR_VIEW));
    ASSERT_NE(arr, nullptr);
    EXPECT_TRUE(arr->isVisible());
    EXPECT_EQ(arr->pos(), QPoint(250, 150));
    QWidget* mag = renderer.panelWindow(panel(P::MAG));
    ASSERT_NE(mag, nullptr);
    EXPECT_TRUE(mag->isVisible());
    const QRect pages = main->findChild<QMdiArea*>()->viewport()->rect();
    EXPECT_TRUE(pages.contains(mag->geometry().topLeft())) << mag->x() << "," << mag->y();
    EXPECT_FALSE(renderer.panelWindow(panel(P::STATUS))->isVisible());
}

} // namespace
} // namespace orv

// A list that carries check marks (the schedule) lets the operator tick its rows: the tick goes
// into the console's model, and what the model holds is what the row shows.

#include "support/ConsoleFixture.h"
#include "ui/panels/Cmdbox.h"
#include "ui/qt/QtRenderer.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QListView>

#include <gtest/gtest.h>

namespace orv {
namespace {

using CheckableListTest = test::ConsoleFixture;

TEST_F(CheckableListTest, schedule_rows_take_the_operators_ticks) {
    start();
    QtRenderer renderer{ui()};
    const int schedule = panel(ui::PanelId::SCHEDULE);
    ui().InsertListItem(ui::SCHEDULE::SCHEDULE_LIST, -1, "26 12 19 01:00:00 rem first");
    ui().InsertListItem(ui::SCHEDULE::SCHEDULE_LIST, -1, "26 12 19 02:00:00 rem second");
    ui().DisplayPanel(schedule);
    renderer.flush();
    auto* view = qobject_cast<QListView*>(
        renderer.controlWidget(schedule, ui::SCHEDULE::SCHEDULE_LIST.index));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* rows = view->model();
    const QModelIndex second = rows->index(1, 0);
    EXPECT_TRUE(rows->flags(second) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(rows->data(second, Qt::CheckStateRole).toInt(), Qt::Unchecked);

    // What a click on the row's box does.
    EXPECT_TRUE(rows->setData(second, Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(ui().control(ui::SCHEDULE::SCHEDULE_LIST).items[1].checked);
    EXPECT_FALSE(ui().control(ui::SCHEDULE::SCHEDULE_LIST).items[0].checked);
    renderer.flush();
    EXPECT_EQ(view->model()->data(view->model()->index(1, 0), Qt::CheckStateRole).toInt(),
              Qt::Checked);
    // Lists without check marks offer none.
    auto* log = renderer.controlWidget(panel(ui::PanelId::CMDPANEL), ui::CMDPANEL::EVENT_LOG.index);
    auto* logView = qobject_cast<QListView*>(log);
    ASSERT_NE(logView, nullptr);
    EXPECT_FALSE(logView->model()->flags(logView->model()->index(0, 0)) & Qt::ItemIsUserCheckable);
}

} // namespace
} // namespace orv

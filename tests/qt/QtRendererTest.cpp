/*
 * Checks both directions between the UserInterface model and the widgets QtRenderer makes of it. A
 * value set in the model waits for the next flush, which the tests call themselves or leave to the
 * event loop, before a widget shows it. What is done to a widget goes into the model at once, and
 * the callbacks it causes are collected in the fixture's events, which eventsOf filters by kind.
 * The later tests dock the status panel below the pages and check stacking, keyboard focus, close
 * boxes and context menus.
 */
#include "RendererFixture.h"

#include "rt/Color.h"
#include "rt/KeyCodes.h"
#include "ui/qt/LegibleColor.h"
#include "ui/qt/QtConvert.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QBrush>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace orv {
namespace {

using QtRendererTest = RendererFixture;

TEST_F(QtRendererTest, child_panel_is_a_sub_window_that_follows_the_model_both_ways) {
    auto* sub = qobject_cast<QMdiSubWindow*>(renderer.panelWindow(status));
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(renderer.mainWindow(), nullptr);
    auto* mdi = qobject_cast<QMdiArea*>(renderer.mainWindow()->centralWidget());
    ASSERT_NE(mdi, nullptr);
    EXPECT_TRUE(mdi->subWindowList().contains(sub));
    EXPECT_TRUE(sub->isVisible());
    EXPECT_EQ(sub->pos(), QPoint(30, 40));

    // The model takes the top first and the left second, Qt the other way round: 70, 120 becomes
    // QPoint(120, 70).
    ui.SetPanelPos(status, 70, 120);
    renderer.flush();
    EXPECT_EQ(sub->pos(), QPoint(120, 70));
    ui.HidePanel(status);
    renderer.flush();
    EXPECT_FALSE(sub->isVisible());
    ui.DisplayPanel(status);
    renderer.flush();
    EXPECT_TRUE(sub->isVisible());

    // The operator moves and minimises the sub-window; the model learns of it.
    sub->move(200, 150);
    // There is no flush before this line: the move itself has to write the new place into the
    // model.
    EXPECT_EQ(ui.panel(status).left, 200);
    EXPECT_EQ(ui.panel(status).top, 150);
    sub->showMinimized();
    EXPECT_EQ(ui.panel(status).state, WindowState::Minimized);
    // Minimising gives the sub-window another geometry. That must not overwrite the recorded
    // place, because the restore below goes back to it.
    EXPECT_EQ(ui.panel(status).top, 150);
    // A change that came from the window must not queue a repaint, or the model would echo it back
    // to the window that made it.
    EXPECT_FALSE(renderer.flushPending());

    ui.SetPanelAttribute(status, PanelAttr::WindowState, int(WindowState::Normal));
    renderer.flush();
    EXPECT_FALSE(sub->isMinimized());
    EXPECT_EQ(sub->pos(), QPoint(200, 150));

    // The close box asks the console; the window stays until the console hides it.
    sub->close();
    auto closes = eventsOf(EventKind::Close);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].event.panel, status);
    EXPECT_TRUE(sub->isVisible());
}

TEST_F(QtRendererTest, switch_click_commits_with_the_value_already_flipped) {
    auto* box = qobject_cast<QCheckBox*>(renderer.controlWidget(status, recordSwitch));
    ASSERT_NE(box, nullptr);
    box->click();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event.kind, EventKind::Commit);
    EXPECT_EQ(events[0].event.control, recordSwitch);
    // The event was recorded with the switch at 1, so the click reached the model before the
    // callback ran.
    EXPECT_EQ(events[0].record, 1);
    box->click();
    EXPECT_EQ(ui.GetCtrlNumber(status, recordSwitch), 0);

    // The second click left the box unchecked, so a checked box after the flush can only come from
    // the model.
    ui.SetCtrlVal(status, recordSwitch, 1.0);
    renderer.flush();
    EXPECT_TRUE(box->isChecked());
}

TEST_F(QtRendererTest, command_line_keys_reach_the_callback_with_the_typed_text_in_the_model) {
    auto* edit = qobject_cast<QLineEdit*>(renderer.controlWidget(status, commandLine));
    ASSERT_NE(edit, nullptr);
    const std::pair<Qt::Key, int> cases[] = {{Qt::Key_Return, keys::Enter},
                                             {Qt::Key_Escape, keys::Escape},
                                             {Qt::Key_Up, keys::Up},
                                             {Qt::Key_F12, keys::F12}};
    for (auto [key, code] : cases) {
        SCOPED_TRACE(code);
        events.clear();
        // Empties the line in the model and, with the flush, in the widget. Otherwise the second
        // key would find the text typed twice.
        ui.SetCtrlVal(status, commandLine, "");
        renderer.flush();
        QTest::keyClicks(edit, "tlm on");
        EXPECT_TRUE(events.empty()); // typing alone calls nobody
        EXPECT_EQ(ui.GetCtrlString(status, commandLine), "tlm on");
        QTest::keyClick(edit, key);
        auto presses = eventsOf(EventKind::KeyPress);
        ASSERT_EQ(presses.size(), 1u);
        EXPECT_EQ(presses[0].event.data1, code);
        EXPECT_EQ(presses[0].commandLine, "tlm on");
        // Enter gives a commit as well as its key press; the other three keys give the key press
        // alone.
        EXPECT_EQ(eventsOf(EventKind::Commit).size(), code == keys::Enter ? 1u : 0u);
    }
}

TEST_F(QtRendererTest, typing_continues_from_a_line_the_console_cleared_before_the_repaint) {
    auto* edit = qobject_cast<QLineEdit*>(renderer.controlWidget(status, commandLine));
    ASSERT_NE(edit, nullptr);
    // Clears the line in the model from inside the key callback, without a flush, so the widget
    // may still hold the old text when typing goes on. The result has to be "ab" and not "noopab".
    onEvent = [this](const UiEvent& e) {
        if (e.kind == EventKind::KeyPress) ui.SetCtrlVal(status, commandLine, "");
    };
    QTest::keyClicks(edit, "noop");
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, "ab");
    EXPECT_EQ(ui.GetCtrlString(status, commandLine), "ab");
    EXPECT_EQ(edit->text(), "ab");
}

TEST_F(QtRendererTest, ten_thousand_changes_between_repaints_paint_the_control_once) {
    const int flushes = renderer.flushCount();
    const auto repaints = renderer.controlRepaints();
    for (int i = 0; i < 10000; ++i)
        ui.SetCtrlVal(status, count, double(i));
    // The loop never returns to the event loop, so nothing can have been painted yet; the changes
    // are only noted as pending.
    EXPECT_EQ(renderer.flushCount(), flushes);
    ASSERT_TRUE(renderer.flushPending());

    // Waiting runs the event loop, and with it the repaint the renderer has queued for itself. The
    // test does not call flush() here, because that queued repaint is what it checks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return renderer.flushCount() > flushes; }));
    EXPECT_EQ(renderer.flushCount(), flushes + 1);
    // Ten thousand changes to one control count as one repaint, and the text below is the last
    // value, 9999, with two decimals.
    EXPECT_EQ(renderer.controlRepaints(), repaints + 1);
    EXPECT_FALSE(renderer.flushPending());
    auto* edit = qobject_cast<QLineEdit*>(renderer.controlWidget(status, count));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "9999.00");
    EXPECT_TRUE(edit->alignment() & Qt::AlignRight);
}

TEST_F(QtRendererTest, list_grows_row_by_row_and_rebuilds_only_on_other_changes) {
    auto* view = qobject_cast<QListView*>(renderer.controlWidget(status, log));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    // The spies hang on this one model object, so the counts below also need the renderer to keep
    // it and not put a new model in the view.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(model, &QAbstractItemModel::rowsInserted);

    // Rows appended before a flush arrive as one insertion: 3 rows with the first flush and 2997
    // with the second make 3000 rows and two signals.
    for (int i = 0; i < 3; ++i)
        ui.InsertListItem(status, log, -1, "line " + std::to_string(i));
    renderer.flush();
    for (int i = 3; i < 3000; ++i)
        ui.InsertListItem(status, log, -1, "line " + std::to_string(i));
    renderer.flush();
    EXPECT_EQ(model->rowCount(), 3000);
    EXPECT_EQ(inserts.count(), 2); // one batch per repaint
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(model->data(model->index(2999, 0)).toString(), "line 2999");

    ui.DeleteListItem(status, log, 0, 1);
    renderer.flush();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model->rowCount(), 2999);
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), "line 1");
}

TEST_F(QtRendererTest, colour_escape_lines_show_their_text_in_their_colour_made_readable) {
    ui.InsertListItem(status, log, -1, colorEscape(colors::Red) + "TEMP1 RED");
    ui.InsertListItem(status, log, -1, "plain");
    ui.InsertTextBoxLine(status, raw, -1, colorEscape(colors::Stale) + "0A 1B");
    renderer.flush();

    struct Case {
        int control;
        int row;
        QString text;
        QColor color; // invalid: no colour of its own
    };
    // Both are a little too light on the white of the boxes.
    const Case cases[] = {{log, 0, "TEMP1 RED", toQColor(legibleOn(colors::Red, colors::White))},
                          {log, 1, "plain", QColor()},
                          {raw, 0, "0A 1B", toQColor(legibleOn(colors::Stale, colors::White))}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The log and the text box are both shown by a QListView, so one loop can read either
        // through its model.
        auto* view = qobject_cast<QListView*>(renderer.controlWidget(status, c.control));
        ASSERT_NE(view, nullptr);
        QModelIndex index = view->model()->index(c.row, 0);
        // The escape that carries the colour must be gone from the text the row shows.
        EXPECT_EQ(index.data(Qt::DisplayRole).toString(), c.text);
        // A row without an escape gives an invalid variant, not a default brush, which leaves the
        // colour to the view.
        QVariant fg = index.data(Qt::ForegroundRole);
        if (c.color.isValid())
            EXPECT_EQ(fg.value<QBrush>().color(), c.color);
        else
            EXPECT_FALSE(fg.isValid());
    }
}

TEST_F(QtRendererTest, a_text_without_a_background_of_its_own_shows_the_recoloured_panel) {
    ui.SetPanelAttribute(status, PanelAttr::BackColor, 0x00CC00);
    renderer.flush();
    // The picture is taken in the panel widget's own coordinates, the ones a child's geometry()
    // uses, so the corner of a control can be looked up in it directly.
    const QImage shot = renderer.panelWidget(status)->grab().toImage();
    struct Case {
        const char* name;
        QColor back;
    };
    // UNIT has to show the green just given to the panel, while BANNER keeps its own yellow.
    const Case cases[] = {{"UNIT", QColor(0x00, 0xCC, 0x00)}, {"BANNER", QColor(0xFF, 0xFF, 0x00)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* w = renderer.controlWidget(status, ui.findControl(status, c.name));
        // bottomRight() is the last pixel inside the rectangle, so the sample belongs to the
        // control and not to the panel beside it.
        ASSERT_NE(w, nullptr);
        // The corner is background, clear of the glyphs.
        EXPECT_EQ(shot.pixelColor(w->geometry().bottomRight()), c.back);
    }
}

TEST_F(QtRendererTest, clicks_on_a_panel_reach_its_callback_in_client_coordinates) {
    QWidget* client = renderer.panelWidget(status);
    ASSERT_NE(client, nullptr);
    QTest::mouseClick(client, Qt::RightButton, {}, QPoint(300, 10));
    QTest::mouseDClick(client, Qt::LeftButton, {}, QPoint(5, 7));
    // A text box without a callback leaves its clicks to the panel.
    auto* rawView = qobject_cast<QListView*>(renderer.controlWidget(status, raw));
    ASSERT_NE(rawView, nullptr);
    QTest::mouseClick(rawView->viewport(), Qt::RightButton, {}, QPoint(4, 4));
    // The click is made in the viewport of the text box but reported in the panel's coordinates,
    // so the same point is mapped for the comparison.
    const QPoint onRaw = rawView->viewport()->mapTo(client, QPoint(4, 4));
    // A list with a callback hears of the click itself, on the row now selected.
    auto* commandView = qobject_cast<QListView*>(renderer.controlWidget(status, commands));
    ASSERT_NE(commandView, nullptr);
    // Row 1 is clicked at its centre, and the index check further down shows that a right click
    // selects the row too.
    QRect second = commandView->visualRect(commandView->model()->index(1, 0));
    QTest::mouseClick(commandView->viewport(), Qt::RightButton, {}, second.center());

    auto rights = eventsOf(EventKind::RightClick);
    // Three right clicks, in the order made: on the bare panel, on the text box and on the list.
    ASSERT_EQ(rights.size(), 3u);
    EXPECT_EQ(rights[0].event.panel, status);
    EXPECT_EQ(rights[0].event.data1, 10); // vertical first
    EXPECT_EQ(rights[0].event.data2, 300);
    EXPECT_EQ(rights[1].event.panel, status);
    // Control -1 marks an event of the panel itself, although the mouse was over the text box.
    EXPECT_EQ(rights[1].event.control, -1);
    EXPECT_EQ(rights[1].event.data1, onRaw.y());
    EXPECT_EQ(rights[1].event.data2, onRaw.x());
    EXPECT_EQ(rights[2].event.control, commands);
    EXPECT_EQ(ui.GetCtrlIndex(status, commands), 1);
    auto doubles = eventsOf(EventKind::LeftDoubleClick);
    ASSERT_EQ(doubles.size(), 1u);
    // The vertical comes first here too: the double click at QPoint(5, 7) arrives as 7, 5.
    EXPECT_EQ(doubles[0].event.data1, 7);
    EXPECT_EQ(doubles[0].event.data2, 5);
}

TEST_F(QtRendererTest, menu_item_calls_its_callback_with_its_identifier) {
    QMainWindow* main = renderer.mainWindow();
    ASSERT_NE(main, nullptr);
    // This local hides the fixture's panel handle of the same name for the rest of the test.
    QAction* status = nullptr;
    // Looks one level below the menu bar; an entry in a nested menu would not be found.
    for (QAction* menu : main->menuBar()->actions())
        if (menu->menu())
            for (QAction* item : menu->menu()->actions())
                if (item->text() == "Status") status = item;
    ASSERT_NE(status, nullptr);
    status->trigger();
    // The list holds exactly one entry, so the callback ran once and was given the item's
    // identifier, 3.
    EXPECT_EQ(menuItems, std::vector<int>{3});
}

TEST_F(QtRendererTest, main_window_close_box_asks_the_console_and_stays_open) {
    QMainWindow* main = renderer.mainWindow();
    ASSERT_NE(main, nullptr);
    main->close();
    auto closes = eventsOf(EventKind::Close);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].event.panel, mainPanel);
    EXPECT_TRUE(main->isVisible());
}

TEST_F(QtRendererTest, discarding_a_panel_inside_its_own_callback_is_safe) {
    auto* box = qobject_cast<QCheckBox*>(renderer.controlWidget(status, recordSwitch));
    ASSERT_NE(box, nullptr);
    // Discards the panel while its check box is still inside its own click handler, so the widget
    // has to outlive the call that discards it.
    onEvent = [this](const UiEvent&) { ui.DiscardPanel(status); };
    box->click();
    // The renderer forgets the window at once, even if the widgets themselves are deleted later.
    EXPECT_EQ(renderer.panelWindow(status), nullptr);
    // Carries out the deletions put off with deleteLater() now, so that a use of a dead widget
    // shows in the flush below. After this line box must not be touched.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    renderer.flush();
    EXPECT_TRUE(renderer.mainWindow()->isVisible());
}

// While it lives, this filter sees the events of the whole application, counts each QMenu that is
// shown and closes it again.
struct MenuCatcher : QObject {
    MenuCatcher() { QApplication::instance()->installEventFilter(this); }
    ~MenuCatcher() override { QApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (auto* menu = qobject_cast<QMenu*>(watched); menu && event->type() == QEvent::Show) {
            ++opened;
            // The close is queued so that it runs after the show has finished. With the menu as
            // the timer's context, nothing is called if the menu is destroyed first.
            QTimer::singleShot(0, menu, &QMenu::close);
        }
        // Passes the event on, so the filter watches without changing what the widgets receive.
        return false;
    }
    int opened = 0;
};

// The status panel holds the command line and the log, as the console's command panel does.
class DockedCommandPanelTest : public RendererFixture {
  protected:
    DockedCommandPanelTest() {
        renderer.dockAtBottom("STATUS");
        // Both pages come from the same resource as children of the main panel. They are loaded
        // but not displayed, so each test decides which one opens first.
        pageA = ui.LoadPanel(mainPanel, "console.uir", 3);
        pageB = ui.LoadPanel(mainPanel, "console.uir", 3);
        renderer.flush();
        // As on a desktop, the main window is the active one.
        renderer.mainWindow()->activateWindow();
        // Lets the activation take effect: focusWidget() finds the command line only while its
        // window is the active one.
        QApplication::processEvents();
    }
    QMdiArea* mdi() const {
        return qobject_cast<QMdiArea*>(renderer.mainWindow()->centralWidget());
    }
    QWidget* topPage() const {
        // Stacking order lists the sub-windows from the bottom up, so the last one is in front.
        const auto stack = mdi()->subWindowList(QMdiArea::StackingOrder);
        return stack.isEmpty() ? nullptr : stack.last();
    }
    // What the console does after a menu pick, a close box or a quick command.
    void giveTheCommandLineBack() {
        ui.SetActiveCtrl(status, commandLine);
        ui.SetActivePanel(status);
        renderer.flush();
        QApplication::processEvents();
    }
    int pageA = -1, pageB = -1;
};

TEST_F(DockedCommandPanelTest, command_panel_sits_below_the_pages_and_takes_the_keys_only) {
    auto* dock = qobject_cast<QDockWidget*>(renderer.panelWindow(status));
    ASSERT_NE(dock, nullptr);
    QMainWindow* main = renderer.mainWindow();
    EXPECT_EQ(main->dockWidgetArea(dock), Qt::BottomDockWidgetArea);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_FALSE(mdi()->isAncestorOf(dock));
    // The dock and the page area are both children of the main window, so their geometries share
    // one coordinate system and can be compared.
    EXPECT_FALSE(dock->geometry().intersects(mdi()->geometry()));
    EXPECT_GE(dock->geometry().top(), mdi()->geometry().bottom());

    ui.DisplayPanel(pageA);
    giveTheCommandLineBack();
    // The keyboard goes to the command line, yet the page just opened has to stay in front of the
    // other pages.
    EXPECT_EQ(topPage(), renderer.panelWindow(pageA));
    EXPECT_EQ(QApplication::focusWidget(), renderer.controlWidget(status, commandLine));

    ui.DisplayPanel(pageB);
    giveTheCommandLineBack();
    EXPECT_EQ(topPage(), renderer.panelWindow(pageB));
    // A page already open stays where it is when the console changes it or shows it again.
    ui.SetPanelAttribute(pageA, PanelAttr::Title, "Page A");
    ui.DisplayPanel(pageA);
    giveTheCommandLineBack();
    EXPECT_EQ(topPage(), renderer.panelWindow(pageB));
    // Opened again after it was closed, it comes to the front.
    ui.HidePanel(pageA);
    // Brings the hiding to the window before the page is displayed again. Without it the two
    // changes could cancel out and the page would not count as newly opened.
    renderer.flush();
    ui.DisplayPanel(pageA);
    giveTheCommandLineBack();
    EXPECT_EQ(topPage(), renderer.panelWindow(pageA));
}

TEST_F(DockedCommandPanelTest, close_box_of_every_kind_of_window_asks_the_console) {
    // Parent 0 makes this panel a window of its own instead of a page inside the main window.
    const int topLevel = ui.LoadPanel(0, "console.uir", 3);
    ui.DisplayPanel(pageA);
    ui.DisplayPanel(topLevel);
    renderer.flush();
    // One panel for each kind of window: the dock, a sub-window among the pages and a top-level
    // window.
    for (int panel : {status, pageA, topLevel}) {
        QWidget* window = renderer.panelWindow(panel);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible()) << panel;
        // Empties the record so that the single close counted below belongs to this window.
        events.clear();
        window->close();
        auto closes = eventsOf(EventKind::Close);
        ASSERT_EQ(closes.size(), 1u) << panel;
        EXPECT_EQ(closes[0].event.panel, panel);
        EXPECT_TRUE(window->isVisible()) << panel;
    }
}

TEST_F(DockedCommandPanelTest, right_click_on_a_panel_or_control_opens_no_menu_of_the_toolkit) {
    ui.DisplayPanel(pageA);
    renderer.flush();
    // A menu that opens anyway is noted and closed again, so that a fault cannot hang the test.
    MenuCatcher catcher;
    // Starts with the page area and the dock themselves; the loops add every widget nested at any
    // depth inside them.
    std::vector<QWidget*> targets{mdi(), renderer.panelWindow(status)};
    for (QWidget* w : mdi()->findChildren<QWidget*>())
        targets.push_back(w);
    for (QWidget* w : renderer.panelWindow(status)->findChildren<QWidget*>())
        targets.push_back(w);
    for (QWidget* target : targets) {
        // A sub-window's own title bar keeps its window menu.
        if (qobject_cast<QMdiSubWindow*>(target)) continue;
        // The event is built by hand, since a simulated mouse click does not produce a context
        // menu event on its own. A widget that ignores it passes it to its parent, so the parents'
        // handling is tried as well.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                                target->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(target, &event);
        // Gives the catcher's queued close its turn before the next widget is tried.
        QApplication::processEvents();
        EXPECT_EQ(catcher.opened, 0) << target->metaObject()->className();
        // Starts again from zero, so that a menu on one widget is not reported for those after it.
        catcher.opened = 0;
    }
}
} // namespace
} // namespace orv

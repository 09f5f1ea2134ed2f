// The result grid as a list control: columns, items, texts, styles and key forwarding.
#include "grid/CellPreview.h"
#include "grid/ResultListCtrl.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTest>

namespace {

// Stands in for the result view: counts the key releases that reach it.
class KeyProbe : public QWidget {
public:
    // Key codes of the releases that reach the probe, in arrival order; comparing the whole vector
    // catches both a lost and a doubled delivery.
    std::vector<int> keys;

protected:
    void keyReleaseEvent(QKeyEvent* event) override {
        keys.push_back(event->key());
        // Accepting stops Qt from passing the release on to the probe's own parent.
        event->accept();
    }
};

}  // namespace

// Each slot builds its own CResultListCtrl, so no state carries over from one test to the next.
class ResultListCtrlTest : public QObject {
    Q_OBJECT

private slots:
    void columnsAndItems() {
        CResultListCtrl list;
        QCOMPARE(list.InsertColumn(0, "a", 50), 0);
        // With one column, index 5 is past the end; the column lands at index 1.
        QCOMPARE(list.InsertColumn(5, "名称", 600), 1);   // past the end: appended
        QCOMPARE(list.GetColumnCount(), 2);
        QCOMPARE(list.GetColumnWidth(1), 600);
        QCOMPARE(list.GetColumnHeading(1), std::string("名称"));
        QCOMPARE(list.model()->headerData(1, Qt::Horizontal).toString(), QString("名称"));

        QCOMPARE(list.InsertItem(0, "r0"), 0);
        QCOMPARE(list.InsertItem(99, "r1"), 1);
        QVERIFY(list.SetItemText(1, 1, "x"));
        // Row 2 and column 2 are each one past the last valid index, so both calls must fail.
        QVERIFY(!list.SetItemText(2, 0, "no such row"));
        QVERIFY(!list.SetItemText(0, 2, "no such column"));
        QCOMPARE(list.GetItemText(0, 1), std::string());   // never set
        QCOMPARE(list.GetItemText(1, 1), std::string("x"));
        QCOMPARE(list.model()->data(list.model()->index(1, 1)).toString(), QString("x"));
        QCOMPARE(list.GetItemCount(), 2);

        // Emptying the items keeps the columns and their widths.
        QVERIFY(list.DeleteAllItems());
        QCOMPARE(list.GetItemCount(), 0);
        QCOMPARE(list.GetColumnCount(), 2);
        QCOMPARE(list.GetColumnWidth(1), 600);
        QVERIFY(list.DeleteColumn(0));
        // Once column 0 is deleted, the remaining column sits at index 0, so index 1 no longer
        // exists.
        QVERIFY(!list.DeleteColumn(1));
        QCOMPARE(list.GetColumnHeading(0), std::string("名称"));
    }

    void gridStyles() {
        CResultListCtrl list;
        list.SetGridStyles(true);
        QVERIFY(list.showGrid());
        QCOMPARE(list.selectionBehavior(), QAbstractItemView::SelectRows);
        list.SetGridStyles(false);
        QVERIFY(!list.showGrid());
    }

    void hugeValueIsStoredWholeAndDrawnFromItsStart() {
        CResultListCtrl list;
        list.InsertColumn(0, "big", 500);
        std::string big(1 << 20, 'x');
        // The character takes three UTF-8 bytes starting at kCellPreviewBytes - 1, so the cut
        // falls inside it. The preview must drop the whole character, which leaves
        // kCellPreviewBytes - 1 single-byte 'x' characters.
        big.replace(grid::kCellPreviewBytes - 1, 3, "名");   // a character across the cut
        list.InsertItem(0, big);
        QCOMPARE(list.GetItemText(0, 0), big);
        const QString shown = list.model()->data(list.model()->index(0, 0)).toString();
        QCOMPARE(shown.size(), qsizetype(grid::kCellPreviewBytes - 1));
        list.resize(600, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // grab() forces a real paint of the huge cell.
        list.grab();
    }

    void wideResult() {
        CResultListCtrl list;
        list.resize(800, 600);
        list.show();
        QElapsedTimer clock;
        clock.start();
        std::vector<CResultListCtrl::Column> columns;
        // Widths grow as 50 + c, so column 999 is 1049 wide.
        for (int c = 0; c < 1000; ++c) columns.push_back({"c" + std::to_string(c), 50 + c});
        list.AppendColumns(columns);
        for (int r = 0; r < 202; ++r) {
            const int item = list.InsertItem(list.GetItemCount(), std::to_string(r));
            // Column 0 already holds the text from InsertItem, so filling starts at column 1.
            for (int c = 1; c < 1000; ++c) list.SetItemText(item, c, std::to_string(c));
        }
        list.grab();
        // The time is only logged, never asserted.
        qInfo("1,000 columns by 202 rows: %lld ms", static_cast<long long>(clock.elapsed()));
        QCOMPARE(list.GetItemText(201, 999), std::string("999"));
        QCOMPARE(list.horizontalHeader()->count(), 1000);
        QCOMPARE(list.GetColumnWidth(999), 1049);
        QCOMPARE(list.GetColumnHeading(999), std::string("c999"));
        list.DeleteAllColumns();
        QCOMPARE(list.GetColumnCount(), 0);
        // With no columns left, a cell lookup that used to be valid now yields an empty string.
        QCOMPARE(list.GetItemText(201, 999), std::string());
    }

    void keyReleasesGoToTheParentOnce() {
        KeyProbe probe;
        // The probe is the Qt parent, so it owns the list and deletes it.
        auto* list = new CResultListCtrl(&probe);
        QTest::keyRelease(list, Qt::Key_F5);
        QTest::keyRelease(list, Qt::Key_A);
        QCOMPARE(probe.keys.size(), std::size_t{0});   // posted, not sent
        // Running the event loop delivers the posted releases, each exactly once and in order.
        QCoreApplication::processEvents();
        QCOMPARE(probe.keys, (std::vector<int>{Qt::Key_F5, Qt::Key_A}));
    }
};

QTEST_MAIN(ResultListCtrlTest)
#include "ResultListCtrlTest.moc"

// The left bar's tab control: geometry, tab widths and narrowing, title fitting, clicks on and
// off the tabs, the active tab joined to the page frame, pages following the control's size.
#include "app/CoolTabCtrl.h"
#include "app/TabLayout.h"

#include <QApplication>
#include <QTest>

#include <memory>

namespace {

// Ten pixels per character (not per byte), so cuts can be counted.
int TenPerChar(std::string_view s) {
    return 10 * static_cast<int>(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toUcs4().size());
}

QIcon BlueIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::blue);
    return QIcon(pixmap);
}

QPoint Center(const tabs::Rect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

}  // namespace

class CoolTabCtrlTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CCoolTabCtrl> m_ctrl;
    QWidget* m_page0 = nullptr;
    QWidget* m_page1 = nullptr;

private slots:
    void init() {
        m_ctrl = std::make_unique<CCoolTabCtrl>();
        m_ctrl->resize(230, 260);
        m_page0 = new QWidget;
        m_page1 = new QWidget;
        QVERIFY(m_ctrl->AddPage(m_page0, "表视图", BlueIcon()));
        QVERIFY(m_ctrl->AddPage(m_page1, "SQL视图"));
        QVERIFY(!m_ctrl->AddPage(nullptr, "none"));
        QVERIFY(m_page0->isHidden() && m_page1->isHidden());   // pages start hidden
        m_ctrl->UpdateLayout();
        m_ctrl->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_ctrl.get()));
    }
    void cleanup() { m_ctrl.reset(); }

    void geometry() {
        const tabs::Rect client{0, 0, 230, 260};
        QCOMPARE(tabs::PageRect(client), (tabs::Rect{2, 2, 228, 237}));
        QCOMPARE(tabs::PagePlacement(client), (tabs::Rect{4, 4, 226, 235}));
        QCOMPARE(tabs::TabStrip(client), (tabs::Rect{6, 237, 224, 259}));
        QCOMPARE(tabs::TabWidth(40, true), 67);
        QCOMPARE(tabs::TabWidth(40, false), 49);

        // Natural widths side by side, each right edge one pixel short of the next tab.
        const auto rects = tabs::LayoutTabs(tabs::TabStrip(client), {67, 49});
        QCOMPARE(rects[0], (tabs::Rect{6, 237, 72, 259}));
        QCOMPARE(rects[1], (tabs::Rect{73, 237, 121, 259}));
        // Too wide for the strip: the narrow tab keeps its width, the wide one takes the rest.
        const auto narrowed = tabs::LayoutTabs(tabs::Rect{0, 0, 100, 20}, {30, 200});
        QCOMPARE(narrowed[0].Width() + 1, 30);
        QCOMPARE(narrowed[1].Width() + 1, 70);
        const auto even = tabs::LayoutTabs(tabs::Rect{0, 0, 100, 20}, {120, 200});
        QCOMPARE(even[0].Width() + 1, 50);
        QCOMPARE(even[1].left, 50);

        // The control uses them: pages in the placement, tabs along the strip.
        QCOMPARE(m_page0->geometry(), QRect(4, 4, 222, 231));
        const tabs::Rect tab0 = m_ctrl->GetPage(0)->m_rect;
        QCOMPARE(tab0.left, 6);
        QCOMPARE(tab0.top, 237);
        QCOMPARE(tab0.Width() + 1, m_ctrl->GetPage(0)->GetTabWidth(m_ctrl->TitleFont()));
    }

    void titleFitting_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("fitted");
        QTest::newRow("fits") << "表视图" << 30 << "表视图";
        QTest::newRow("one cut, then one more and dots") << "表视图" << 25 << "表...";
        QTest::newRow("Chinese cut by whole characters") << "SQL视图" << 45 << "SQL...";
        QTest::newRow("at most ten cuts") << "abcdefghijklmnop" << 20 << "abcde...";
        QTest::newRow("everything cut") << "表视" << 0 << "...";
        QTest::newRow("empty") << "" << 0 << "";
    }
    void titleFitting() {
        QFETCH(QString, title);
        QFETCH(int, box);
        QFETCH(QString, fitted);
        const std::string got = tabs::FitTitle(title.toStdString(), box, TenPerChar);
        QCOMPARE(QString::fromStdString(got), fitted);
        QVERIFY(QString::fromUtf8(got.data(), static_cast<qsizetype>(got.size())).toUtf8() ==
                QByteArray::fromStdString(got));   // valid UTF-8: no half characters
    }

    void clicks() {
        QCOMPARE(m_ctrl->GetActivePage(), 0);
        QVERIFY(m_page0->isVisible());
        QVERIFY(!m_page1->isVisible());
        const tabs::Rect tab0 = m_ctrl->GetPage(0)->m_rect;
        const tabs::Rect tab1 = m_ctrl->GetPage(1)->m_rect;

        QTest::mouseClick(m_ctrl.get(), Qt::LeftButton, {}, Center(tab1));
        QCOMPARE(m_ctrl->GetActivePage(), 1);
        QVERIFY(m_page1->isVisible());
        QVERIFY(!m_page0->isVisible());

        // The active tab again: nothing changes.
        QTest::mouseClick(m_ctrl.get(), Qt::LeftButton, {}, Center(tab1));
        QCOMPARE(m_ctrl->GetActivePage(), 1);
        QVERIFY(m_page1->isVisible());

        // Outside every tab: the page area, the right edge of tab 0 (outside it, and before
        // tab 1), the strip past the last tab.
        for (const QPoint p : {QPoint(100, 100), QPoint(tab0.right, tab0.top + 5), QPoint(tab1.right + 20, tab1.top + 5)}) {
            QTest::mouseClick(m_ctrl.get(), Qt::LeftButton, {}, p);
            QCOMPARE(m_ctrl->GetActivePage(), 1);
        }
        // The left and top edges are inside.
        QTest::mouseClick(m_ctrl.get(), Qt::LeftButton, {}, QPoint(tab0.left, tab0.top));
        QCOMPARE(m_ctrl->GetActivePage(), 0);

        // A page that is not there hides the current one and changes nothing else.
        m_ctrl->SetActivePage(5);
        QCOMPARE(m_ctrl->GetActivePage(), 0);
        QVERIFY(!m_page0->isVisible());
    }

    void activeTabJoinsThePageFrame() {
        const QImage shot = m_ctrl->grab().toImage();
        const int frameBottom = m_ctrl->GetPageRect().bottom - 1;   // the frame's black line
        const QPoint active = Center(m_ctrl->GetPage(0)->m_rect);
        const QPoint inactive = Center(m_ctrl->GetPage(1)->m_rect);
        QCOMPARE(QColor(shot.pixel(inactive.x(), frameBottom)), QColor(Qt::black));
        QCOMPARE(QColor(shot.pixel(active.x(), frameBottom)), m_ctrl->palette().color(QPalette::Button));
        // The frame's white top line.
        QCOMPARE(QColor(shot.pixel(50, m_ctrl->GetPageRect().top)), QColor(Qt::white));
    }

    void pagesAndTabsFollowTheSize() {
        m_ctrl->resize(180, 400);
        QApplication::processEvents();
        QCOMPARE(m_page0->geometry(), QRect(4, 4, 172, 371));
        QCOMPARE(m_ctrl->GetPage(0)->m_rect.top, 400 - 23);
        QCOMPARE(m_ctrl->GetPage(1)->m_rect.bottom, 399);
        // Too narrow for both tabs: they are narrowed to stay inside the strip.
        m_ctrl->resize(60, 200);
        QApplication::processEvents();
        QVERIFY(m_ctrl->GetPage(1)->m_rect.right <= tabs::TabStrip({0, 0, 60, 200}).right);
    }
};

QTEST_MAIN(CoolTabCtrlTest)
#include "CoolTabCtrlTest.moc"

// What a clerk sees at the window's first size: every page's labels,
// headings, buttons, boxes and list entries show their whole text, the tool
// bar's pictures are there, and pictures of the window, the genealogy page
// and the tool bar are kept under MARROWBY_TEST_OUTPUT for a look.

#include "LinkedSample.h"
#include "MainWindowFlow.h"
#include "GridCellInput.h"
#include "WindowSettled.h"

#include "outside/SwapTablePage.h"
#include "outside/clsLinkedView.h"
#include "maintenance/frmFieldSelector.h"
#include "platform/report/ReportPageView.h"
#include "reports/frmReportViewer.h"
#include "todotasks/TaskViewerFilter.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Twips.h"
#include "platform/ui/TypedDateEdit.h"

#include <algorithm>
#include <QAbstractButton>
#include <QCheckBox>
#include <QTimeEdit>
#include <QScopeGuard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QPainter>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

namespace {

QString plain(QString text)
{
    // A mnemonic's ampersand is not shown; a doubled one shows once.
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// A widget is seen when it and all its parents are shown and it has room.
bool seen(const QWidget *w)
{
    return w->isVisible() && w->width() > 0 && w->height() > 0;
}

// The part of the widget that its scroll area or parent leaves in view does
// not matter here: a text is clipped when its own widget is too small.
QString clippedIn(const QWidget *w)
{
    const QFontMetrics fm = w->fontMetrics();
    auto report = [w](const QString &text, int needs, int has) {
        return QStringLiteral("%1 \"%2\": needs %3, has %4")
            .arg(w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName(), text)
            .arg(needs)
            .arg(has);
    };
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->text().isEmpty() || label->wordWrap() || Qt::mightBeRichText(label->text()))
            return {};
        const QString text = label->buddy() ? plain(label->text()) : label->text();
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                          -label->margin());
        const int needs = fm.horizontalAdvance(text);
        if (needs > room.width())
            return report(text, needs, room.width());
        if (fm.height() > room.height() + 2)
            return report(text, fm.height(), room.height());
        // A control placed over the caption's text hides its end.
        const QRect shown =
            QStyle::alignedRect(label->layoutDirection(), label->alignment(), QSize(needs, fm.height()), room)
                .translated(label->pos());
        const QObjectList siblings = label->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(const_cast<QLabel *>(label)) + 1; i < siblings.size(); ++i) {
            const auto *over = qobject_cast<const QWidget *>(siblings.at(i));
            if (over && over->isVisible() && over->geometry().intersects(shown))
                return report(text, needs, over->x() - shown.x()) + " (under " + over->objectName() + ")";
        }
        return {};
    }
    if (const auto *check = qobject_cast<const QCheckBox *>(w)) {
        if (check->text().isEmpty())
            return {};
        const int needs = check->sizeHint().width();
        return needs > check->width() ? report(plain(check->text()), needs, check->width()) : QString();
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
        if (button->text().isEmpty() || qobject_cast<const QToolButton *>(w))
            return {};
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        const int margin = w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
        const int needs = fm.horizontalAdvance(plain(button->text())) + icon + margin;
        return needs > button->width() ? report(plain(button->text()), needs, button->width()) : QString();
    }
    if (const auto *group = qobject_cast<const QGroupBox *>(w)) {
        const int needs = fm.horizontalAdvance(plain(group->title())) + 16;
        return needs > group->width() ? report(group->title(), needs, group->width()) : QString();
    }
    if (const auto *edit = qobject_cast<const QLineEdit *>(w)) {
        const QString text = edit->displayText().isEmpty() ? edit->placeholderText() : edit->displayText();
        // Short values (PINs, dates, numbers) must show whole; a long free
        // text scrolls in its box by nature.
        if (text.isEmpty() || text.size() > 24 || qobject_cast<QComboBox *>(edit->parentWidget()))
            return {};
        QStyleOptionFrame option;
        option.initFrom(edit);
        const int needs = edit->style()
                              ->sizeFromContents(QStyle::CT_LineEdit, &option,
                                                 QSize(fm.horizontalAdvance(text) + 4, fm.height()), edit)
                              .width();
        return needs > edit->width() ? report(text, needs, edit->width()) : QString();
    }
    if (const auto *combo = qobject_cast<const QComboBox *>(w)) {
        if (combo->currentText().isEmpty())
            return {};
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        const int needs =
            combo->style()
                ->sizeFromContents(QStyle::CT_ComboBox, &option,
                                   QSize(fm.horizontalAdvance(combo->currentText()), fm.height()), combo)
                .width();
        return needs > combo->width() ? report(combo->currentText(), needs, combo->width()) : QString();
    }
    if (const auto *tabs = qobject_cast<const QTabBar *>(w)) {
        // Every shown tab lies whole within the bar (no tab cut off behind
        // scroll buttons, no caption elided).
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i))
                continue;
            const QRect tab = tabs->tabRect(i);
            const int needs = fm.horizontalAdvance(plain(tabs->tabText(i)));
            if (needs > tab.width() || tab.left() < 0 || tab.right() >= tabs->width())
                return report(plain(tabs->tabText(i)), needs,
                              std::max(0, std::min(tab.right(), tabs->width()) - std::max(tab.left(), 0)));
        }
        return {};
    }
    if (const auto *view = qobject_cast<const QAbstractItemView *>(w)) {
        // The rows in view: a short value (a PIN, a date, a name) or a
        // heading shows whole in its column.
        const QAbstractItemModel *model = view->model();
        if (!model || qobject_cast<const QListWidget *>(w))
            return {};
        const auto *table = qobject_cast<const QTableView *>(w);
        if (table) {
            const QHeaderView *header = table->horizontalHeader();
            const QFontMetrics hfm = header->fontMetrics();
            for (int c = 0; header->isVisible() && c < model->columnCount(); ++c) {
                const QString caption = model->headerData(c, Qt::Horizontal).toString();
                if (header->isSectionHidden(c) || caption.isEmpty())
                    continue;
                const int needs = hfm.horizontalAdvance(caption);
                if (needs > header->sectionSize(c))
                    return report(caption, needs, header->sectionSize(c));
            }
        }
        const QRect room = view->viewport()->rect();
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        option.font = view->font();
        option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
        for (QModelIndex row = view->indexAt(QPoint(1, 1)); row.isValid();) {
            const QModelIndex first = model->index(row.row(), 0, row.parent());
            for (int c = 0; c < model->columnCount(row.parent()); ++c) {
                const QModelIndex index = model->index(row.row(), c, row.parent());
                const QString text = index.data().toString();
                const QRect cell = view->visualRect(index);
                if (text.isEmpty() || text.size() > 24 || cell.isEmpty())
                    continue;
                QStyleOptionViewItem opt = option;
                opt.rect = cell;
                const int needs = view->itemDelegateForIndex(index)->sizeHint(opt, index).width();
                if (needs > cell.width() + 1)
                    return report(text, needs, cell.width());
            }
            const QModelIndex next = view->indexAt(QPoint(1, view->visualRect(first).bottom() + 2));
            if (!next.isValid() || view->visualRect(first).bottom() > room.bottom() || next == row)
                break;
            row = next;
        }
        return {};
    }
    if (const auto *list = qobject_cast<const QListWidget *>(w)) {
        const int room = list->viewport()->width();
        for (int i = 0; i < list->count(); ++i) {
            const int needs =
                list->visualItemRect(list->item(i)).left() + fm.horizontalAdvance(list->item(i)->text());
            if (needs > room)
                return report(list->item(i)->text(), needs, room);
        }
        return {};
    }
    return {};
}

// A control placed by hand that reaches out of its parent is cut off there.
QString cutOff(const QWidget *w)
{
    const QWidget *parent = w->parentWidget();
    if (!parent || w->isWindow() ||
        !(qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w) ||
          qobject_cast<const QComboBox *>(w) || qobject_cast<const QLineEdit *>(w)))
        return {};
    if (parent->rect().adjusted(-1, -1, 1, 1).contains(w->geometry()))
        return {};
    return QStringLiteral("%1: reaches out of %2").arg(w->objectName(), parent->objectName());
}

QStringList clippedTexts(const QWidget *root)
{
    QStringList found;
    for (const QWidget *w : root->findChildren<QWidget *>()) {
        if (!seen(w))
            continue;
        for (const QString &clipped : {clippedIn(w), cutOff(w)})
            if (!clipped.isEmpty())
                found << clipped;
    }
    return found;
}

void keep(QWidget *w, const QString &name)
{
    const QString out = qEnvironmentVariable("MARROWBY_TEST_OUTPUT");
    if (out.isEmpty())
        return;
    QDir().mkpath(out);
    EXPECT_TRUE(w->grab().save(out + "/" + name + ".png")) << name.toStdString();
}

class WindowLooks : public MainWindowFixture<> {
protected:
    void SetUp() override
    {
        createSample();
        if (HasFatalFailure())
            return;
        // With the sample's linked view, so that its page and its indicator
        // column are walked too.
        linked = LinkedSample::Create(LinkedSample::Backend::SqliteOdbc);
        ASSERT_TRUE(linked->IsValid()) << qPrintable(linked->Error());
        ASSERT_TRUE(linked->Configure(*sample)) << qPrintable(linked->Error());
        sample->OpenAsCurrentProject(state, prompter, home.path());
        window = std::make_unique<frmStart>(state);
        // The first size of the window, whatever the test screen measures.
        window->resize(Twips::ToPixelsX(13170), Twips::ToPixelsY(9300));
        window->show();
        ASSERT_TRUE(window->Initialize()) << prompter.texts().join("\n").toStdString();
        trvCard = window->findChild<QTreeWidget *>("trvCard");
        dgCards = window->findChild<QTableView *>("dgCards");
        ASSERT_TRUE(trvCard && dgCards);
        settle();
    }

    std::unique_ptr<LinkedSample> linked;

    // The window (or a dialog over it) at rest.
    void settle(QWidget *dialog = nullptr)
    {
        EXPECT_TRUE(dialog ? LayoutSettled(*dialog) : WindowSettled(*window))
            << "the window never came to rest";
    }

    // Clicks a folder down from the root by its keys.
    void openFolder(const QStringList &keys)
    {
        for (const QString &key : keys.mid(0, keys.size() - 1))
            if (QTreeWidgetItem *n = node(key))
                n->setExpanded(true);
        QTreeWidgetItem *last = node(keys.last());
        ASSERT_NE(last, nullptr);
        trvCard->scrollToItem(last);
        QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, trvCard->visualItemRect(last).center());
        settle();
    }
};

TEST_F(WindowLooks, EveryPageShowsItsTextsWhole)
{
    // A parcel with parents and children, so the genealogy page shows a lineage.
    openFolder({"~root", "A01", "B0104", "C0104001"});
    int row = -1;
    for (int r = 0; r < dgCards->model()->rowCount(); ++r)
        if (pinAt(r) == "0104001014000")
            row = r;
    ASSERT_GE(row, 0);
    clickRow(row);
    settle();
    const int linkedPage = window->Pages().tabPlugIns()->IndexOfKey("LinkedViewTab0");
    ASSERT_GE(linkedPage, 0);
    EXPECT_TRUE(window->Pages().tabPlugIns()->TabVisible(linkedPage));
    QStringList clipped = clippedTexts(window.get());
    keep(window.get(), "main-window");
    for (TabControl *tabs : {window->Pages().tabToC(), window->Pages().tabPlugIns()})
        for (int i = 0; i < tabs->NumTabs(); ++i) {
            if (!tabs->TabVisible(i))
                continue;
            tabs->SetCurrTab(i);
            settle();
            keep(window.get(), "page-" + tabs->TabKey(i));
            for (const QString &text : clippedTexts(tabs->widget(i)))
                clipped << tabs->TabKey(i) + ": " + text;
        }

    // The genealogy page with the lineage opened: the groups, a child's card
    // and the tasks with their dates.
    TabControl *tabs = window->Pages().tabPlugIns();
    tabs->SetCurrTab(tabs->IndexOfKey("GenealogyTab"));
    auto *tree = control<QTreeWidget>("trvGenealogy");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i)
        root->child(i)->setExpanded(true);
    settle();
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->text(0) == "Tasks" && root->child(i)->childCount() > 0) {
            tree->scrollToItem(root->child(i)->child(0));
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                              tree->visualItemRect(root->child(i)->child(0)).center());
        }
    settle();
    keep(window.get(), "genealogy");
    for (const QString &text : clippedTexts(tabs->currentWidget()))
        clipped << "GenealogyTab (opened): " + text;

    // The report builders, as the Reports menu opens them.
    for (const char *name : {"btnCrossRef", "btnGenealogy"}) {
        prompter.planDialog([this, &clipped, name](QDialog *d) {
            d->show();
            settle(d);
            keep(d, QString("dialog-") + name);
            for (const QString &text : clippedTexts(d))
                clipped << QString(name) + ": " + text;
            return int(QDialog::Rejected);
        });
        window->abrMain().Tool(name)->trigger();
        settle();
    }

    clipped.removeDuplicates();
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join("\n").toStdString();
}

TEST_F(WindowLooks, TheToolBarsShowTheirPictures)
{
    // The bars side by side, as they stand over the window.
    QRect bars;
    for (QToolBar *bar : window->findChildren<QToolBar *>()) {
        bars |= bar->geometry();
        for (QAction *action : bar->actions()) {
            if (action->isSeparator())
                continue;
            EXPECT_TRUE(ImageList::IsDrawing(action->objectName())) << action->objectName().toStdString();
            EXPECT_FALSE(action->icon().pixmap(16, 16).isNull()) << action->objectName().toStdString();
        }
    }
    ASSERT_FALSE(bars.isEmpty());
    const QString out = qEnvironmentVariable("MARROWBY_TEST_OUTPUT");
    if (!out.isEmpty()) {
        // Twice the size, so that the pictures can be looked at.
        const QPixmap shot = window->grab(bars.adjusted(0, 0, 4, 0));
        EXPECT_TRUE(shot.scaled(shot.size() * 2, Qt::KeepAspectRatio, Qt::FastTransformation)
                        .save(out + "/toolbar.png"));
    }
}

} // namespace

// A picture is readable on a light and on a dark theme: enough of its pixels
// stand out of either background.
TEST(ToolPictures, EveryToolHasADrawingReadableOnLightAndDark)
{
    const QStringList tools{"btnFind",      "btnRetire",    "btnUnRetire",   "btnDelete",  "btnIncrement",
                            "btnLink",      "btnSnakeLink", "btnRemoveLink", "btnLocate",  "btnLocateHistory",
                            "btnSelect",    "btnExit",      "btnFilterBar",  "btnRefresh", "btnCrossRef",
                            "btnGenealogy", "btnHelp",      "plugin"};
    auto luminance = [](QColor c) { return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF(); };
    for (const QString &key : tools) {
        ASSERT_TRUE(ImageList::IsDrawing(key)) << key.toStdString();
        const QPixmap picture = ImageList::Picture(key);
        ASSERT_EQ(picture.size(), QSize(16, 16))
            << key.toStdString() << " (is the SVG icon engine installed?)";
        for (const QColor &background : {QColor(Qt::white), QColor(240, 240, 240), QColor(35, 35, 38)}) {
            QImage on(16, 16, QImage::Format_RGB32);
            on.fill(background);
            QPainter(&on).drawPixmap(0, 0, picture);
            int standing = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    standing += std::abs(luminance(on.pixelColor(x, y)) - luminance(background)) > 0.3;
            EXPECT_GE(standing, 30) << key.toStdString() << " on " << background.name().toStdString();
        }
    }
    // A sheet of them at 16 and 48 pixels on both backgrounds, to be looked at.
    const QString out = qEnvironmentVariable("MARROWBY_TEST_OUTPUT");
    if (out.isEmpty())
        return;
    QImage sheet(int(tools.size()) * 56, 2 * 72, QImage::Format_RGB32);
    QPainter painter(&sheet);
    painter.fillRect(0, 0, sheet.width(), 72, Qt::white);
    painter.fillRect(0, 72, sheet.width(), 72, QColor(35, 35, 38));
    for (int i = 0; i < tools.size(); ++i)
        for (int band = 0; band < 2; ++band) {
            const QIcon icon = ImageList::Icon(tools[i]);
            painter.drawPixmap(i * 56 + 20, band * 72 + 2, icon.pixmap(16, 16));
            painter.drawPixmap(i * 56 + 4, band * 72 + 20, icon.pixmap(48, 48));
        }
    painter.end();
    EXPECT_TRUE(sheet.save(out + "/tool-pictures.png"));
}

// The swap page's range boxes take a whole parcel number, its buttons their
// captions.
TEST(SwapPageLooks, TheRangeBoxesShowAWholePin)
{
    QWidget page;
    page.resize(Twips::ToPixelsX(13170), 300);
    SwapTablePage controls(&page, 0, [](int, int) {});
    controls.FitRangeToPin(13);
    controls.tdbmPlugInRangeLow()->setText("0104001014000");
    controls.tdbmPlugInRangeHigh()->setText("0230005999999");
    page.show();
    ASSERT_TRUE(LayoutSettled(page));
    EXPECT_EQ(clippedTexts(&page), QStringList());
}

// The walk finds what it looks for.
TEST(ClippedTexts, FindsAnElidedCellAndACoveredCaption)
{
    QWidget form;
    form.resize(400, 200);
    auto *caption = new QLabel("Add parcels with Transaction", &form);
    caption->setObjectName("caption");
    caption->move(5, 5);
    caption->adjustSize();
    auto *list = new QComboBox(&form);
    list->setGeometry(caption->width() / 2, 5, 100, 22);
    auto *grid = new QTableWidget(1, 1, &form);
    grid->setGeometry(0, 50, 300, 120);
    grid->setItem(0, 0, new QTableWidgetItem("0104001014000"));
    grid->setColumnWidth(0, 30);
    form.show();
    ASSERT_TRUE(LayoutSettled(form));
    const QStringList found = clippedTexts(&form);
    EXPECT_EQ(found.filter("Add parcels with Transaction").size(), 1) << found.join("\n").toStdString();
    EXPECT_EQ(found.filter("0104001014000").size(), 1) << found.join("\n").toStdString();
}

// The state's own workflow ("NM") at 1366x768 under de_DE: the children
// frame's buttons show their captions whole side by side, and the task's
// date shows in the form of the program's other dates.
class StateWorkflowLooks : public MainWindowFixture<> {};

TEST_F(StateWorkflowLooks, TheChildrenButtonsAndTheTaskDateShowWhole)
{
    createSample();
    if (HasFatalFailure())
        return;
    {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(q.exec("UPDATE \"Setup\" SET \"VBVariableValue\" = 'NM' WHERE \"VBVariableName\" = "
                           "'STATE'"))
            << q.lastError().text().toStdString();
    }
    const QLocale before;
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    QLocale::setDefault(QLocale("de_DE"));
    openWindow();
    window->resize(1366, 768);
    showTaskEditorTab();
    EXPECT_TRUE(WindowSettled(*window));
    auto *frame = window->findChild<QGroupBox *>("fraCtSelectChildren");
    auto *addNew = window->findChild<QPushButton *>("cmdCtAddNewChild");
    auto *addExisting = window->findChild<QPushButton *>("cmdCtAddExistingChild");
    ASSERT_TRUE(frame && addNew && addExisting);
    EXPECT_EQ(addNew->text(), "Add Selected");
    const QStringList clipped = clippedTexts(frame);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join("\n").toStdString();
    EXPECT_LE(addNew->geometry().right(), addExisting->x()) << "the buttons overlap";
    EXPECT_LE(addExisting->geometry().right(), frame->width());
    const QString date = window->findChild<TypedDateEdit *>("txtCtDate")->text();
    // The date in de_DE's one form, its year whole.
    EXPECT_TRUE(QRegularExpression("^\\d{2}\\.\\d{2}\\.\\d{4}$").match(date).hasMatch())
        << date.toStdString();
    // The time keeps its seconds, which de_DE's short time form has not.
    const QString time = window->findChild<QTimeEdit *>("txtCtTime")->text();
    EXPECT_TRUE(QRegularExpression("^\\d{2}:\\d{2}:\\d{2}$").match(time).hasMatch()) << time.toStdString();
    closeWindow();
}

// What stays put while the clerk works, at the window's least size, at its
// opening size on a 1366x768 screen and filling that screen: no page, node or
// dialog moves, widens or cuts a control that no one asked to change.
namespace {

enum class WindowSize { Least, Opening, Screen };

struct WindowShapeCase {
    SampleBackend sample;
    LinkedSample::Backend linked;
    WindowSize size;
};

// The places and widths a clerk would see change: the window, its
// splitters, the main controls and the parcel grid's columns.
struct Shape {
    QSize window;
    QList<int> panes, rightPanes, genealogyPanes;
    QMap<QString, QRect> controls;
    QList<int> cardColumns;
    bool operator==(const Shape &other) const
    {
        // Qt 6.4's QList == hands memcmp the null data of an empty list.
        const auto same = [](const QList<int> &a, const QList<int> &b) {
            return std::equal(a.begin(), a.end(), b.begin(), b.end());
        };
        return window == other.window && same(panes, other.panes) && same(rightPanes, other.rightPanes) &&
               same(genealogyPanes, other.genealogyPanes) && controls == other.controls &&
               same(cardColumns, other.cardColumns);
    }
};

std::string describe(const Shape &s)
{
    QStringList out{QString("window %1x%2").arg(s.window.width()).arg(s.window.height())};
    auto sizes = [](const QList<int> &l) {
        QStringList t;
        for (int v : l)
            t << QString::number(v);
        return t.join(',');
    };
    out << "panes " + sizes(s.panes) << "right " + sizes(s.rightPanes)
        << "genealogy " + sizes(s.genealogyPanes) << "columns " + sizes(s.cardColumns);
    for (auto it = s.controls.begin(); it != s.controls.end(); ++it)
        out << QString("%1 %2,%3 %4x%5")
                   .arg(it.key())
                   .arg(it.value().x())
                   .arg(it.value().y())
                   .arg(it.value().width())
                   .arg(it.value().height());
    return out.join("; ").toStdString();
}

void PrintTo(const Shape &s, std::ostream *out)
{
    *out << describe(s);
}

class WindowShape : public MainWindowFixture<::testing::TestWithParam<WindowShapeCase>> {
protected:
    void SetUp() override
    {
        createSample(GetParam().sample);
        if (IsSkipped() || HasFatalFailure())
            return;
        linked = LinkedSample::Create(GetParam().linked);
        ASSERT_TRUE(linked->IsValid()) << qPrintable(linked->Error());
        ASSERT_TRUE(linked->Configure(*sample)) << qPrintable(linked->Error());
        sample->OpenAsCurrentProject(state, prompter, home.path());
        window = std::make_unique<frmStart>(state);
        window->resize(Twips::ToPixelsX(13170), Twips::ToPixelsY(9300));
        window->show();
        ASSERT_TRUE(window->Initialize()) << prompter.texts().join("\n").toStdString();
        trvCard = window->findChild<QTreeWidget *>("trvCard");
        dgCards = window->findChild<QTableView *>("dgCards");
        ASSERT_TRUE(trvCard && dgCards);
        settle();
        switch (GetParam().size) {
        case WindowSize::Least:
            window->resize(window->minimumSizeHint());
            break;
        case WindowSize::Opening:
            break;
        case WindowSize::Screen:
            window->resize(1366, 768);
            break;
        }
        settle();
        tabs = window->Pages().tabPlugIns();
    }

    // The window (or a dialog over it) at rest.
    void settle(QWidget *dialog = nullptr)
    {
        EXPECT_TRUE(dialog ? LayoutSettled(*dialog) : WindowSettled(*window))
            << "the window never came to rest";
    }

    // Opens the sample's block 0104001 and clicks that parcel.
    void clickParcel(const QString &pin)
    {
        for (const QString &key : QStringList{"~root", "A" + pin.left(2), "B" + pin.left(4)})
            if (QTreeWidgetItem *n = node(key))
                n->setExpanded(true);
        QTreeWidgetItem *block = node("C" + pin.left(7));
        ASSERT_NE(block, nullptr);
        trvCard->scrollToItem(block);
        QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, trvCard->visualItemRect(block).center());
        settle();
        int row = -1;
        for (int r = 0; r < dgCards->model()->rowCount(); ++r)
            if (pinAt(r) == pin)
                row = r;
        ASSERT_GE(row, 0) << pin.toStdString();
        clickRow(row);
        settle();
    }

    void showPage(const char *key)
    {
        tabs->SetCurrTab(tabs->IndexOfKey(key));
        settle();
    }

    Shape shape() const
    {
        Shape s;
        s.window = window->size();
        s.panes = window->findChild<QSplitter *>("splMain")->sizes();
        s.rightPanes = window->findChild<QSplitter *>("splRight")->sizes();
        // The genealogy page's splitter counts once the page has been shown.
        if (const auto *genealogy = window->findChild<QSplitter *>("elastGnMain"); genealogy->isVisible())
            s.genealogyPanes = genealogy->sizes();
        for (const char *name : {"tabToC", "trvCard", "fraCards", "dgCards", "tabPlugIns"}) {
            const QWidget *w = window->findChild<QWidget *>(name);
            s.controls.insert(name, QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()));
        }
        for (int c = 0; c < dgCards->model()->columnCount(); ++c)
            s.cardColumns << dgCards->columnWidth(c);
        return s;
    }

    // The parcel grid's current row lies in its view.
    bool currentRowInView() const
    {
        const QRect row = dgCards->visualRect(dgCards->currentIndex());
        return dgCards->viewport()->rect().contains(QRect(0, row.top(), 1, row.height()));
    }

    // The genealogy tree's groups under the root and under its first task,
    // clicked one by one.
    QList<QTreeWidgetItem *> genealogyNodes()
    {
        auto *tree = control<QTreeWidget>("trvGenealogy");
        QList<QTreeWidgetItem *> nodes;
        QTreeWidgetItem *root = tree->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i) {
            QTreeWidgetItem *group = root->child(i);
            group->setExpanded(true);
            settle();
            nodes << group;
            if (group->text(0) == "Tasks" && group->childCount() > 0) {
                QTreeWidgetItem *task = group->child(0);
                task->setExpanded(true);
                settle();
                nodes << task;
                for (int k = 0; k < task->childCount(); ++k)
                    nodes << task->child(k);
            }
        }
        return nodes;
    }
    void clickNode(QTreeWidgetItem *item)
    {
        auto *tree = control<QTreeWidget>("trvGenealogy");
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        settle();
    }

    // What a combo box needs to show that text whole.
    static int comboNeeds(const QComboBox *combo, const QString &text)
    {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        return combo->style()
            ->sizeFromContents(
                QStyle::CT_ComboBox, &option,
                QSize(combo->fontMetrics().horizontalAdvance(text), combo->fontMetrics().height()), combo)
            .width();
    }

    QString sizeName() const
    {
        return GetParam().size == WindowSize::Least     ? "least"
               : GetParam().size == WindowSize::Opening ? "opening"
                                                        : "screen";
    }

    std::unique_ptr<LinkedSample> linked;
    TabControl *tabs = nullptr;
};

// Every page shown in turn, every genealogy node clicked: the folder pane,
// the splitters, the grid's columns and the window keep their places, the
// current parcel stays in view, and no page cuts a text.
TEST_P(WindowShape, ShowingPagesAndNodesMovesNothing)
{
    clickParcel("0104001014000");
    const Shape opened = shape();
    ASSERT_TRUE(currentRowInView());
    // The folder pane opens as narrow as its tabs with their widest count:
    // the grid has the rest.
    EXPECT_EQ(opened.panes[0], window->Pages().tabToC()->minimumSizeHint().width());
    QStringList clipped;
    for (int i = 0; i < tabs->NumTabs(); ++i) {
        if (!tabs->TabVisible(i))
            continue;
        tabs->SetCurrTab(i);
        settle();
        Shape now = shape();
        now.genealogyPanes.clear();
        EXPECT_EQ(now, opened) << tabs->TabKey(i).toStdString();
        EXPECT_TRUE(currentRowInView()) << tabs->TabKey(i).toStdString();
        keep(window.get(), QString("shape-%1-%2").arg(sizeName(), tabs->TabKey(i)));
        for (const QString &text : clippedTexts(tabs->widget(i)))
            clipped << tabs->TabKey(i) + ": " + text;
    }
    // The folder pane's own pages too.
    TabControl *left = window->Pages().tabToC();
    for (int i = left->NumTabs() - 1; i >= 0; --i) {
        left->SetCurrTab(i);
        settle();
        Shape now = shape();
        now.genealogyPanes.clear();
        EXPECT_EQ(now, opened) << left->TabKey(i).toStdString();
        keep(window.get(), QString("shape-%1-%2").arg(sizeName(), left->TabKey(i)));
    }
    showPage("GenealogyTab");
    const Shape genealogy = shape();
    for (QTreeWidgetItem *item : genealogyNodes()) {
        const QString name = item->text(0);
        clickNode(item);
        EXPECT_EQ(shape(), genealogy) << name.toStdString();
        EXPECT_TRUE(currentRowInView()) << name.toStdString();
        for (const QString &text : clippedTexts(tabs->currentWidget()))
            clipped << "GenealogyTab " + name + ": " + text;
    }
    keep(window.get(), QString("shape-%1-genealogy-opened").arg(sizeName()));
    showPage("ToDoTab");
    Shape back = shape();
    back.genealogyPanes.clear();
    EXPECT_EQ(back, opened);
    clipped.removeDuplicates();
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join("\n").toStdString();
}

// The folder pane keeps its width whatever the task viewer's caption shows:
// a count of one digit or more, or none while a slow count is awaited; a
// count made beside the window (all pending tasks) moves nothing either.
TEST_P(WindowShape, TheFolderPaneKeepsItsWidthWhateverTheCount)
{
    clickParcel("0104001014000");
    const Shape opened = shape();
    TabControl *left = window->Pages().tabToC();
    for (const char *count : {"7", "1234", "999999", "", "12"}) {
        left->SetTabCaption(1, TaskViewerFilter::Caption(count));
        settle();
        EXPECT_EQ(shape(), opened) << "caption " << left->TabCaption(1).toStdString();
    }
    control<QComboBox>("cboTaskFilter")->setCurrentIndex(2);
    settle();
    EXPECT_TRUE(left->TabCaption(1).startsWith("&Task Viewer (")) << left->TabCaption(1).toStdString();
    EXPECT_EQ(shape(), opened);
}

// The controls page shows every control and its Save button without
// scrolling.
TEST_P(WindowShape, TheControlsPageShowsItsSaveButtonWithoutScrolling)
{
    clickParcel("0104001014000");
    tabs->SetTabVisible(tabs->IndexOfKey("MaintenanceControlsTab"), true);
    showPage("MaintenanceControlsTab");
    auto *scroll = control<QScrollArea>("scrMaintControls");
    auto *save = control<QPushButton>("cmdMaintSave1");
    const QRect inView(save->mapTo(scroll->viewport(), QPoint(0, 0)), save->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(inView))
        << inView.x() << "," << inView.y() << " " << inView.width() << "x" << inView.height() << " in "
        << scroll->viewport()->width() << "x" << scroll->viewport()->height();
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
}

// A long legal description shows from its start, on the controls page and
// on the genealogy card.
TEST_P(WindowShape, ALongValueShowsFromItsStart)
{
    clickParcel("0104002018000");
    tabs->SetTabVisible(tabs->IndexOfKey("MaintenanceControlsTab"), true);
    showPage("MaintenanceControlsTab");
    QLineEdit *legal = nullptr;
    for (QLineEdit *box : control<QWidget>("elaMaintControls")->findChildren<QLineEdit *>())
        if (box->text().startsWith("LOT 18 BLOCK 2 BRENVIK ADDITION"))
            legal = box;
    ASSERT_NE(legal, nullptr);
    EXPECT_EQ(legal->cursorPosition(), 0);
    showPage("GenealogyTab");
    auto *card = control<QLineEdit>("txtGnLegal");
    EXPECT_TRUE(card->text().startsWith("LOT 18 BLOCK 2")) << card->text().toStdString();
    EXPECT_EQ(card->cursorPosition(), 0);
}

// In Edit Task mode the stored tasks of the parcel show their whole names,
// and the page keeps its shape when the mode changes.
// The genealogy grids show every column they show within their width, and
// an attachment's path whole.
TEST_P(WindowShape, TheGenealogyGridsShowTheirColumnsWithinTheirWidth)
{
    if (GetParam().size != WindowSize::Screen)
        GTEST_SKIP() << "a smaller window scrolls its grids";
    clickParcel("0104001014000");
    showPage("GenealogyTab");
    QStringList cut;
    for (QTreeWidgetItem *node : genealogyNodes()) {
        clickNode(node);
        for (const char *name : {"dgGnParcels", "dgGnDocs", "dgGnTask"}) {
            auto *grid = control<QTableView>(name);
            if (!grid->isVisible())
                continue;
            const QHeaderView *header = grid->horizontalHeader();
            if (header->length() > grid->viewport()->width())
                cut << QString("%1 under %2: %3 of %4 px")
                           .arg(name, node->text(0))
                           .arg(header->length())
                           .arg(grid->viewport()->width());
        }
        auto *docs = control<QTableView>("dgGnDocs");
        for (int r = 0; docs->isVisible() && r < docs->model()->rowCount(); ++r) {
            const QModelIndex path = docs->model()->index(r, 4);
            const int needs = docs->fontMetrics().horizontalAdvance(path.data().toString()) + 8;
            if (needs > docs->columnWidth(4))
                cut << "the path " + path.data().toString() + " in " + QString::number(docs->columnWidth(4));
        }
    }
    EXPECT_TRUE(cut.isEmpty()) << cut.join("\n").toStdString();
}

TEST_P(WindowShape, TheStoredTasksShowTheirWholeNames)
{
    clickParcel("0104001014000");
    showPage("TaskEditorTab");
    const Shape before = shape();
    auto *mode = control<QComboBox>("cboCtTaskMode");
    mode->setCurrentIndex(mode->findText("Edit Task"));
    settle();
    auto *stored = control<QComboBox>("cboCtSelectTask");
    ASSERT_TRUE(stored->isVisible());
    ASSERT_GT(stored->count(), 0);
    for (int i = 0; i < stored->count(); ++i)
        EXPECT_LE(comboNeeds(stored, stored->itemText(i)), stored->width())
            << stored->itemText(i).toStdString();
    EXPECT_EQ(shape(), before);
    keep(window.get(), QString("shape-%1-edit-task").arg(sizeName()));
    EXPECT_EQ(clippedTexts(tabs->currentWidget()), QStringList());
}

// The linked view's indicator column is headed as the view's page is named.
TEST_P(WindowShape, TheLinkedViewsHeadingReadsAsItsPage)
{
    clickParcel("0104001014000");
    const clsLinkedView *view = nullptr;
    for (const auto &object : state.tabObjects)
        if (auto *v = dynamic_cast<const clsLinkedView *>(object.get()))
            view = v;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Caption(), "Appraisal Cards");
    EXPECT_TRUE(tabs->TabCaption(view->TabIndex()).startsWith("Appraisal Cards"))
        << tabs->TabCaption(view->TabIndex()).toStdString();
    QStringList headings;
    for (int c = 0; c < dgCards->model()->columnCount(); ++c)
        headings << dgCards->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_TRUE(headings.contains("Appraisal Cards")) << headings.join('|').toStdString();
    EXPECT_FALSE(headings.contains("Appraisal_Cards"));
}

// The report viewer opens wide enough for a page at its real size, within
// the screen's free area.
TEST_P(WindowShape, TheReportViewerOpensAtAReadableSize)
{
    const QString reports = state.localFiles->ReportsFile();
    QDir().mkpath(QFileInfo(reports).path());
    QFile::remove(reports);
    ASSERT_TRUE(QFile::copy(QStringLiteral(MARROWBY_SAMPLE_DIR "/MRAReports.xml"), reports));
    clickParcel("0104001014000");
    prompter.planDialog([](QDialog *dialog) {
        auto *pin = dialog->findChild<QLineEdit *>("txtParcelNumber");
        pin->selectAll();
        QTest::keyClicks(pin, "0104001014000");
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdBuildReport"), Qt::LeftButton);
        return int(QDialog::Rejected);
    });
    bool shown = false;
    prompter.planDialog([&](QDialog *dialog) {
        auto *viewer = qobject_cast<frmReportViewer *>(dialog);
        EXPECT_NE(viewer, nullptr);
        if (!viewer)
            return int(QDialog::Rejected);
        shown = true;
        viewer->show();
        settle(viewer);
        keep(viewer, "report-viewer");
        const QRect free = viewer->screen()->availableGeometry();
        const auto *preview = viewer->findChild<ReportPageView *>("vspPrinter");
        EXPECT_EQ(viewer->width(), std::min(preview->WidthForRealSize(), free.width()));
        EXPECT_LE(viewer->height(), free.height());
        EXPECT_GE(viewer->height(), std::min(free.height() * 3 / 4, 560));
        return int(QDialog::Accepted);
    });
    window->abrMain().Tool("btnGenealogy")->trigger();
    EXPECT_TRUE(shown) << prompter.texts().join("\n").toStdString();
}

// The column chooser of the create-task grid opens by the pointer with its
// caption and name columns sharing the list, every caption whole and the
// order key out of sight; a column shown with it is headed whole at once.
TEST_P(WindowShape, TheColumnChooserOpensByThePointerWithWholeCaptions)
{
    clickParcel("0104001014000");
    showPage("TaskEditorTab");
    auto *grid = control<QTableView>("grdCtParcels");
    QHeaderView *header = grid->horizontalHeader();
    QString heading; // the column ticked in the chooser
    int first = -1;
    for (int v = 0; v < header->count() && first < 0; ++v)
        if (!header->isSectionHidden(header->logicalIndex(v)))
            first = header->logicalIndex(v);
    const QPoint pointer(header->sectionViewportPosition(first) + 5, 5);
    const QPoint expected =
        header->mapToGlobal(pointer) + QPoint(-Twips::ToPixelsX(450), Twips::ToPixelsY(400));
    prompter.planDialog([&](QDialog *dialog) {
        auto *chooser = static_cast<frmFieldSelector *>(dialog);
        EXPECT_FALSE(chooser->isVisible());
        const QPoint placed = chooser->pos();
        chooser->show();
        settle(chooser);
        keep(chooser, "column-chooser-" + sizeName());
        const QRect free = chooser->screen()->availableGeometry();
        // Where the caller put it (kept on the screen), not centred on the window.
        EXPECT_EQ(chooser->pos(), placed);
        const int titleBar = chooser->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        EXPECT_EQ(placed, QPoint(std::clamp(expected.x(), free.left(), free.right() + 1 - chooser->width()),
                                 std::clamp(expected.y(), free.top(),
                                            free.bottom() + 1 - chooser->height() - titleBar)));
        QTreeWidget *list = chooser->List();
        const int wide = list->viewport()->width();
        EXPECT_NEAR(list->columnWidth(0), wide * 0.45, 1);
        EXPECT_NEAR(list->columnWidth(1), wide * 0.45, 1);
        EXPECT_TRUE(list->isColumnHidden(2));
        EXPECT_TRUE(list->isColumnHidden(3));
        QStringList cut;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            for (int c : {0, 1}) {
                const QModelIndex index = list->model()->index(i, c);
                QStyleOptionViewItem option;
                option.initFrom(list->viewport());
                option.rect = list->visualRect(index);
                const int needs = list->itemDelegateForIndex(index)->sizeHint(option, index).width();
                if (needs > list->columnWidth(c))
                    cut << list->topLevelItem(i)->text(c);
            }
        EXPECT_TRUE(cut.isEmpty()) << cut.join('|').toStdString();
        for (int i = 0; i < list->topLevelItemCount() && heading.isEmpty(); ++i)
            if (list->topLevelItem(i)->checkState(0) == Qt::Unchecked) {
                heading = list->topLevelItem(i)->text(0);
                list->topLevelItem(i)->setCheckState(0, Qt::Checked);
            }
        return int(QDialog::Accepted);
    });
    emit header->customContextMenuRequested(pointer);
    settle();
    ASSERT_FALSE(heading.isEmpty()) << "the sample's create-task grid hides a field column";
    int hidden = -1;
    for (int c = 0; c < header->count(); ++c)
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == heading)
            hidden = c;
    ASSERT_GE(hidden, 0) << heading.toStdString();
    ASSERT_FALSE(header->isSectionHidden(hidden)) << heading.toStdString();
    EXPECT_GE(header->sectionSize(hidden), header->fontMetrics().horizontalAdvance(heading))
        << heading.toStdString();
}

// The maintenance grid's chooser opens over its record column.
TEST_P(WindowShape, TheMaintenanceGridsChooserOpensOverItsRecords)
{
    clickParcel("0104001014000");
    tabs->SetTabVisible(tabs->IndexOfKey("MaintenanceGridTab"), true);
    showPage("MaintenanceGridTab");
    auto *grid = control<QTableView>("grdMaintenance");
    const QPoint expected = grid->mapToGlobal(
        QPoint(grid->verticalHeader()->width() + Twips::ToPixelsX(360), Twips::ToPixelsY(420)));
    QPoint placed;
    prompter.planDialog([&](QDialog *dialog) {
        placed = dialog->pos();
        return int(QDialog::Rejected);
    });
    keep(window.get(), QString("shape-%1-MaintenanceGridTab").arg(sizeName()));
    QTest::mouseClick(grid->verticalHeader(), Qt::RightButton, {}, QPoint(5, 5));
    settle();
    ASSERT_EQ(prompter.shown().size(), 1u);
    const QRect free = window->screen()->availableGeometry();
    if (free.contains(QRect(expected, QSize(420, 400)))) {
        EXPECT_EQ(placed, expected);
    }
    EXPECT_TRUE(free.contains(placed));
}

// The create-task page and its Attachments editor at 1366x768, as a clerk
// sees them: the grid's cells show whole once the page is filled, and the
// editor's File column shows the file's name, wider when the editor is.
class CreateTaskLooks : public MainWindowFixture<> {
protected:
    void SetUp() override
    {
        createSample();
        if (HasFatalFailure())
            return;
        openWindow();
        if (HasFatalFailure())
            return;
        window->resize(1366, 768);
        ASSERT_TRUE(WindowSettled(*window));
    }
    void settle(QWidget *dialog) { EXPECT_TRUE(LayoutSettled(*dialog)) << "the dialog never came to rest"; }
};

// The create-task grid filled for a split, then a hidden date column shown
// from the column chooser: every cell shows whole at once, before any row
// is added.
TEST_F(CreateTaskLooks, TheGridShowsItsCellsWholeOnceFilled)
{
    startSplitOf("0104001014000");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WindowSettled(*window));
    auto *grid = control<QTableView>("grdCtParcels");
    ASSERT_GT(grid->model()->rowCount(), 0);
    QHeaderView *header = grid->horizontalHeader();
    int activeDate = -1;
    for (int c = 0; c < header->count(); ++c)
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == "Active Date")
            activeDate = c;
    ASSERT_GE(activeDate, 0);
    ASSERT_TRUE(header->isSectionHidden(activeDate));
    prompter.planDialog([](QDialog *dialog) {
        QTreeWidget *list = static_cast<frmFieldSelector *>(dialog)->List();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == "Active Date")
                list->topLevelItem(i)->setCheckState(0, Qt::Checked);
        return int(QDialog::Accepted);
    });
    emit header->customContextMenuRequested(QPoint(header->sectionViewportPosition(0) + 5, 5));
    ASSERT_TRUE(WindowSettled(*window));
    ASSERT_FALSE(header->isSectionHidden(activeDate));
    ASSERT_FALSE(grid->model()->index(0, activeDate).data().toString().isEmpty());
    const QStringList clipped = clippedTexts(grid);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join("\n").toStdString();
    keep(window.get(), "create-task-page");
}

// The Attachments editor at its opening size and enlarged: the row id stays
// out of sight, the File column takes the room the others leave, and a long
// path keeps its file name in view.
TEST_F(CreateTaskLooks, TheAttachmentsEditorShowsTheFileNameAndCanBeEnlarged)
{
    startSplitOf("0104001014000");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WindowSettled(*window));
    const QString path = QDir::toNativeSeparators(
        home.filePath("Survey Records/Township 01/Section 04/Block 001/plat-0104001014000.pdf"));
    prompter.planFile(path);
    QStringList seen;
    prompter.planDialog([&](QDialog *dialog) {
        dialog->show();
        settle(dialog);
        auto *grid = dialog->findChild<QTableWidget *>("grdAttach");
        EXPECT_TRUE(TypeInCell(grid, 0, 0, "Plat of lot 14"));
        ClickCellButton(grid, 0, 3);
        settle(dialog);
        EXPECT_EQ(grid->item(0, 3)->text(), path);
        EXPECT_TRUE(grid->isColumnHidden(4)) << "the ID column";
        EXPECT_FALSE(grid->wordWrap()) << "a path wrapped over two lines loses its end";
        EXPECT_NE(dialog->minimumSize(), dialog->maximumSize()) << "a border that can be dragged";
        keep(dialog, "attachments-editor");
        auto fileShown = [grid] {
            const int room =
                grid->columnWidth(3) -
                ButtonCellDelegate::ButtonRect(grid->visualRect(grid->model()->index(0, 3))).width() - 8;
            // As the File cell cuts a path too long for it: at its left.
            return grid->fontMetrics().elidedText(grid->item(0, 3)->text(), Qt::ElideLeft, room);
        };
        seen << fileShown();
        const int narrow = grid->columnWidth(3);
        dialog->resize(dialog->width() + 300, dialog->height() + 100);
        settle(dialog);
        EXPECT_GE(grid->columnWidth(3), narrow + 250);
        seen << fileShown();
        keep(dialog, "attachments-editor-enlarged");
        // Every caption and the other cells show whole.
        const QStringList clipped = clippedTexts(dialog);
        QStringList others;
        for (const QString &c : clipped)
            if (!c.contains(path))
                others << c;
        EXPECT_TRUE(others.isEmpty()) << others.join("\n").toStdString();
        QTest::mouseClick(dialog->findChild<QPushButton *>("cmdCancel"), Qt::LeftButton);
        return dialog->result();
    });
    click("cmdCtAttachments");
    ASSERT_EQ(seen.size(), 2);
    for (const QString &shown : seen)
        EXPECT_TRUE(shown.endsWith("/plat-0104001014000.pdf")) << shown.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Backends, WindowShape,
    ::testing::Values(
        WindowShapeCase{SampleBackend::SQLite, LinkedSample::Backend::SqliteOdbc, WindowSize::Least},
        WindowShapeCase{SampleBackend::SQLite, LinkedSample::Backend::SqliteOdbc, WindowSize::Opening},
        WindowShapeCase{SampleBackend::SQLite, LinkedSample::Backend::SqliteOdbc, WindowSize::Screen},
        WindowShapeCase{SampleBackend::PostgreSQL, LinkedSample::Backend::PostgresOdbc, WindowSize::Least},
        WindowShapeCase{SampleBackend::PostgreSQL, LinkedSample::Backend::PostgresOdbc, WindowSize::Opening},
        WindowShapeCase{SampleBackend::PostgreSQL, LinkedSample::Backend::PostgresOdbc, WindowSize::Screen}),
    [](const auto &info) {
        const char *size = info.param.size == WindowSize::Least     ? "Least"
                           : info.param.size == WindowSize::Opening ? "Opening"
                                                                    : "Screen";
        return std::string(info.param.sample == SampleBackend::SQLite ? "SQLite" : "PostgreSQL") + size;
    });

} // namespace

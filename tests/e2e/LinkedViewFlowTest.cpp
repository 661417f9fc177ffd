// The linked view of the sample project through the main window: its page
// follows the selected parcel, the parcel grid marks the parcels with
// related rows, pictures preview, headings sort and edited cells are
// checked; over a SQLite and a PostgreSQL database reached through ODBC. And
// what a linked view that cannot be set up leaves of the program.

#include "ClerksKeys.h"
#include "LinkedSample.h"
#include "StdText.h"
#include "MainWindowFlow.h"

#include "base/sql/ProjectSql.h"
#include "outside/frmImagePreview.h"
#include "platform/fields/DecimalText.h"
#include "platform/system/ErrorNumbers.h"
#include "platform/system/ProgramError.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Twips.h"

#include <QLabel>
#include <QLocale>
#include <QScopeGuard>
#include <QStyledItemDelegate>

namespace {

// The date of a text in one of the forms a grid may show ("2020-01-07",
// "2020-01-07 00:00:00", "01/07/2020", "1/7/2020", "07.01.2020"); invalid for
// another.
QDate dateOf(const QString &text)
{
    for (const char *form : {"yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "M/d/yyyy",
                             "dd.MM.yyyy", "MM/dd/yyyy HH:mm:ss", "dd.MM.yyyy HH:mm:ss"})
        if (const QDateTime when = QDateTime::fromString(text, form); when.isValid())
            return when.date();
    return QDate();
}

struct Backends {
    SampleBackend sample;
    LinkedSample::Backend linked;
};

class LinkedViewFlow : public MainWindowFixture<::testing::TestWithParam<Backends>> {
protected:
    // The sample with its linked view over a fresh linked database.
    void openLinked(const QString &inHouse = "N")
    {
        createSample(GetParam().sample);
        if (IsSkipped() || HasFatalFailure())
            return;
        linked = LinkedSample::Create(GetParam().linked);
        if (linked->Skipped())
            GTEST_SKIP() << "no PostgreSQL server";
        ASSERT_TRUE(linked->IsValid()) << qPrintable(linked->Error());
        ASSERT_TRUE(linked->Configure(*sample)) << qPrintable(linked->Error());
        setSetup("INHOUSE", inHouse);
        openWindow();
    }

    void setSetup(const QString &key, const QString &value)
    {
        QSqlQuery q(sample->Database());
        ASSERT_TRUE(
            q.prepare("INSERT INTO \"Setup\" (\"BVKProduct\", \"MachineTarget\", \"ComponentTarget\", "
                      "\"VBVariableName\", \"VBVariableType\", \"VBVariableValue\") "
                      "VALUES ('MRA', '', '', ?, 'String', ?)"));
        q.addBindValue(key);
        q.addBindValue(value);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    int viewPage() const { return tabs()->IndexOfKey("LinkedViewTab0"); }
    QTableView *grdView() const { return window->findChild<QTableView *>("grdView"); }
    QLabel *lblView() const { return window->findChild<QLabel *>("lblView"); }

    void openBlock()
    {
        QTreeWidgetItem *n = nullptr;
        for (const QString key : {"~root", "A01", "B0104", "C0104001"}) {
            n = node(key);
            ASSERT_NE(n, nullptr) << key.toStdString();
            if (key != "C0104001")
                n->setExpanded(true);
        }
        trvCard->scrollToItem(n);
        QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, trvCard->visualItemRect(n).center());
    }
    int rowOf(const QString &pin) const
    {
        for (int r = 0; r < dgCards->model()->rowCount(); ++r)
            if (pinAt(r) == pin)
                return r;
        return -1;
    }
    void selectParcel(const QString &pin)
    {
        const int row = rowOf(pin);
        ASSERT_GE(row, 0) << pin.toStdString();
        clickRow(row);
    }
    int column(QAbstractItemModel *model, const QString &heading) const
    {
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == heading)
                return c;
        return -1;
    }
    QStringList columnTexts(const QString &heading) const
    {
        QStringList out;
        QAbstractItemModel *m = grdView()->model();
        const int c = column(m, heading);
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, c).data().toString();
        return out;
    }
    void clickHeading(const QString &heading)
    {
        QHeaderView *header = grdView()->horizontalHeader();
        const int c = column(grdView()->model(), heading);
        ASSERT_GE(c, 0) << heading.toStdString();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2));
    }
    // The events of a real double click on a cell of the view's grid.
    void doubleClick(const QModelIndex &cell)
    {
        const QPoint at = grdView()->visualRect(cell).center();
        QWidget *w = grdView()->viewport();
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
        QTest::mouseDClick(w, Qt::LeftButton, {}, at);
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    }
    // Types the text over a cell's whole value as a clerk does, and Enter.
    void typeInto(const QModelIndex &cell, const QString &text)
    {
        grdView()->setCurrentIndex(cell);
        grdView()->edit(cell);
        QWidget *editor = grdView()->indexWidget(cell);
        if (!editor)
            editor = grdView()->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits the entry and drops its editor from the event loop.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(grdView()->viewport()->findChild<QLineEdit *>(), nullptr) << "the editor stayed open";
    }
    // A cell's text as the grid paints it in the clerk's locale.
    QString shownText(const QModelIndex &cell) const
    {
        auto *delegate = qobject_cast<QStyledItemDelegate *>(grdView()->itemDelegateForIndex(cell));
        return delegate ? delegate->displayText(cell.data(), QLocale()) : QString();
    }
    QVariant linkedScalar(const QString &sql) const
    {
        QSqlQuery q(linked->Database());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    std::unique_ptr<LinkedSample> linked;
    std::vector<std::unique_ptr<ProgramState>> states;
};

TEST_P(LinkedViewFlow, ThePageCountAndRowsFollowTheSelectedParcel)
{
    openLinked();
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_GE(viewPage(), 0);
    openBlock();
    selectParcel("0104001001000");
    EXPECT_EQ(tabs()->TabCaption(viewPage()), "Appraisal Cards (2)");
    selectParcel("0104001003000");
    EXPECT_EQ(tabs()->TabCaption(viewPage()), "Appraisal Cards (0)");

    tabs()->SetCurrTab(viewPage());
    // The label stands alone in the grid's place, without the grid's caption bar.
    auto *captionBar = window->findChild<QLabel *>("lblViewCaption");
    ASSERT_NE(captionBar, nullptr);
    EXPECT_TRUE(grdView()->isHidden());
    EXPECT_TRUE(captionBar->isHidden());
    EXPECT_EQ(lblView()->text(), "0 Records Returned");
    selectParcel("0104001004000");
    EXPECT_EQ(tabs()->TabCaption(viewPage()), "Appraisal Cards (3)");
    EXPECT_FALSE(grdView()->isHidden());
    EXPECT_FALSE(captionBar->isHidden());
    EXPECT_EQ(captionBar->text(), "Appraisal Cards");
    EXPECT_EQ(grdView()->model()->rowCount(), 3);
    EXPECT_EQ(columnTexts("PIN"), QStringList(3, "0104001004000"));
    EXPECT_EQ(
        grdView()->model()->headerData(grdView()->model()->columnCount() - 1, Qt::Horizontal).toString(),
        "Picture");
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_P(LinkedViewFlow, TheIndicatorColumnMarksExactlyTheParcelsWithRelatedRows)
{
    openLinked();
    if (IsSkipped() || HasFatalFailure())
        return;
    openBlock();
    const int c = column(dgCards->model(), "Appraisal Cards");
    ASSERT_GE(c, 0);
    const QImage check = ImageList::Picture("check").toImage(),
                 cross = ImageList::Picture("delete").toImage();
    QStringList marked;
    for (int r = 0; r < dgCards->model()->rowCount(); ++r) {
        const QImage picture =
            dgCards->model()->index(r, c).data(Qt::DecorationRole).value<QIcon>().pixmap(16).toImage();
        if (picture == check)
            marked << pinAt(r);
        else
            EXPECT_EQ(picture, cross) << pinAt(r).toStdString();
    }
    EXPECT_EQ(marked, (QStringList{"0104001001000", "0104001002000", "0104001004000", "0104001005000"}));
}

TEST_P(LinkedViewFlow, APictureFieldPreviewsAndAHeadingClickSorts)
{
    openLinked();
    if (IsSkipped() || HasFatalFailure())
        return;
    openBlock();
    selectParcel("0104001004000");
    tabs()->SetCurrTab(viewPage());
    ASSERT_EQ(grdView()->model()->rowCount(), 3);

    clickHeading("ASSESSED");
    EXPECT_EQ(columnTexts("ASSESSED"), (QStringList{"61000", "143900", "150250"}));
    clickHeading("ASSESSED");
    EXPECT_EQ(columnTexts("ASSESSED"), (QStringList{"150250", "143900", "61000"}));
    const int assessed = column(grdView()->model(), "ASSESSED");
    EXPECT_EQ(grdView()
                  ->model()
                  ->headerData(assessed, Qt::Horizontal, Qt::DecorationRole)
                  .value<QPixmap>()
                  .toImage(),
              ImageList::Picture("sortDown").toImage());
    clickHeading("OWNER");
    EXPECT_EQ(columnTexts("OWNER"), (QStringList{"Marta Quill", "Marta Quill", "Otto Vance"}));

    // Only card 4 carries a photo: its cell shows the camera, the others the cross.
    const int picture = grdView()->model()->columnCount() - 1;
    EXPECT_EQ(grdView()->columnWidth(picture), Twips::ToPixelsX(800));
    const int card4 = columnTexts("CARDID").indexOf("4");
    ASSERT_GE(card4, 0);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(grdView()->model()->index(r, picture).data(Qt::DecorationRole).value<QPixmap>().toImage(),
                  ImageList::Picture(r == card4 ? "camera" : "delete").toImage());

    QSize shown;
    QString title;
    prompter.planDialog([&](QDialog *d) {
        title = d->windowTitle();
        auto *preview = qobject_cast<frmImagePreview *>(d);
        if (preview && !preview->ImageBox()->pixmap().isNull())
            shown = preview->ImageBox()->pixmap().size();
        return int(QDialog::Accepted);
    });
    doubleClick(grdView()->model()->index(card4, 0));
    EXPECT_EQ(title, "Image Preview") << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(shown, QSize(32, 24));
    // A row without a photo previews nothing.
    const int other = card4 == 0 ? 1 : 0;
    prompter.clear();
    doubleClick(grdView()->model()->index(other, 0));
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_P(LinkedViewFlow, AnEditedCellOfTheWrongKindGetsItsOldValueBack)
{
    openLinked("Y");
    if (IsSkipped() || HasFatalFailure())
        return;
    openBlock();
    selectParcel("0104001005000");
    tabs()->SetCurrTab(viewPage());
    ASSERT_EQ(grdView()->model()->rowCount(), 1);
    QAbstractItemModel *m = grdView()->model();
    const QModelIndex assessed = m->index(0, column(m, "ASSESSED"));
    const QModelIndex appraised = m->index(0, column(m, "APPRAISED"));
    const QModelIndex owner = m->index(0, column(m, "OWNER"));

    // Typed as a clerk types: the entry 12a is no number.
    typeInto(assessed, "12a");
    EXPECT_EQ(assessed.data().toString(), "210400");
    EXPECT_EQ(linkedScalar("SELECT \"ASSESSED\" FROM \"APPRAISAL\" WHERE \"CARDID\" = 7").toInt(), 210400);

    EXPECT_TRUE(m->setData(assessed, "1234"));
    EXPECT_EQ(linkedScalar("SELECT \"ASSESSED\" FROM \"APPRAISAL\" WHERE \"CARDID\" = 7").toInt(), 1234);
    EXPECT_TRUE(m->setData(assessed, "")); // the field refuses Null: 0
    EXPECT_EQ(linkedScalar("SELECT \"ASSESSED\" FROM \"APPRAISAL\" WHERE \"CARDID\" = 7").toInt(), 0);
    EXPECT_TRUE(m->setData(appraised, "no date"));
    EXPECT_EQ(dateOf(appraised.data().toString()), QDate(2020, 1, 7));
    EXPECT_TRUE(m->setData(appraised, "")); // the field accepts Null
    EXPECT_TRUE(linkedScalar("SELECT \"APPRAISED\" FROM \"APPRAISAL\" WHERE \"CARDID\" = 7").isNull());
    EXPECT_TRUE(m->setData(owner, "O'Hara & Co"));
    EXPECT_EQ(linkedScalar("SELECT \"OWNER\" FROM \"APPRAISAL\" WHERE \"CARDID\" = 7").toString(),
              "O'Hara & Co");
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();

    // After an edit the grid shows what the database holds, another clerk's
    // change included; an edit of a row another clerk deleted is refused.
    QSqlQuery other(linked->Database());
    ASSERT_TRUE(other.exec("UPDATE \"APPRAISAL\" SET \"ASSESSED\" = 999 WHERE \"CARDID\" = 7"));
    EXPECT_TRUE(m->setData(owner, "Ada"));
    EXPECT_EQ(assessed.data().toInt(), 999);
    EXPECT_EQ(owner.data().toString(), "Ada");
    ASSERT_TRUE(other.exec("DELETE FROM \"APPRAISAL\" WHERE \"CARDID\" = 7"));
    EXPECT_FALSE(m->setData(owner, "Bo"));
    ASSERT_EQ(prompter.texts().size(), 1);
    EXPECT_TRUE(prompter.texts()[0].contains("Row cannot be located for updating."))
        << prompter.texts()[0].toStdString();
    EXPECT_EQ(m->rowCount(), 0);
}

// A date typed in the clerk's short form is read as the program reads
// dates, a two-digit year in this century: under de_DE "05.03.24" is the 5th
// of March 2024, never 1924. The grid shows a date in the one form of the
// clerk's locale, its year written out, and that form reads back.
TEST_P(LinkedViewFlow, ADateTypedInTheClerksShortFormIsReadInThisCentury)
{
    openLinked("Y");
    if (IsSkipped() || HasFatalFailure())
        return;
    openBlock();
    selectParcel("0104001005000");
    tabs()->SetCurrTab(viewPage());
    ASSERT_EQ(grdView()->model()->rowCount(), 1);
    QAbstractItemModel *m = grdView()->model();
    const QModelIndex appraised = m->index(0, column(m, "APPRAISED"));
    const auto stored = [this] {
        const QVariant value = linkedScalar("SELECT \"APPRAISED\" FROM \"APPRAISAL\" WHERE \"CARDID\" = 7");
        return value.typeId() == QMetaType::QString ? dateOf(value.toString()) : value.toDate();
    };
    const QLocale before;
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    const struct {
        const char *locale, *typed;
        QDate date;
    } cases[] = {
        {"de_DE", "05.03.24", QDate(2024, 3, 5)},   {"de_DE", "6.3.24", QDate(2024, 3, 6)},
        {"de_DE", "07.03.2024", QDate(2024, 3, 7)}, {"de_DE", "2024-03-08", QDate(2024, 3, 8)},
        {"C", "03/09/2024", QDate(2024, 3, 9)},     {"C", "2024-03-10", QDate(2024, 3, 10)},
        {"en_US", "3/11/24", QDate(2024, 3, 11)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
        QLocale::setDefault(QLocale(c.locale));
        typeInto(appraised, c.typed);
        EXPECT_EQ(stored(), c.date);
        // Shown in the locale's one form (or as a database that keeps dates
        // as text holds it), and read back as the date.
        const QString shown = shownText(appraised);
        EXPECT_EQ(dateOf(shown), c.date) << s(shown);
        EXPECT_FALSE(shown.contains(QRegularExpression("[A-Za-z]"))) << s(shown);
    }
    // Shown again and typed back unchanged, the date stays.
    QLocale::setDefault(QLocale("de_DE"));
    typeInto(appraised, appraised.data(Qt::EditRole).toString());
    EXPECT_EQ(stored(), QDate(2024, 3, 11));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// Under a locale that writes the day first with slashes (fr_FR), a date is
// read in the form the grid shows it: "05/03/2024" and "05/03/24" are the
// 5th of March, and the shown date typed back, or its editor opened and
// left as it was, keeps the date.
TEST_P(LinkedViewFlow, ADateTypedInTheFormTheGridShowsIsThatDateUnderADayFirstLocale)
{
    openLinked("Y");
    if (IsSkipped() || HasFatalFailure())
        return;
    openBlock();
    selectParcel("0104001005000");
    tabs()->SetCurrTab(viewPage());
    ASSERT_EQ(grdView()->model()->rowCount(), 1);
    QAbstractItemModel *m = grdView()->model();
    const QModelIndex appraised = m->index(0, column(m, "APPRAISED"));
    const auto stored = [this] {
        const QVariant value = linkedScalar("SELECT \"APPRAISED\" FROM \"APPRAISAL\" WHERE \"CARDID\" = 7");
        return value.typeId() == QMetaType::QString ? dateOf(value.toString()) : value.toDate();
    };
    const QLocale before;
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    QLocale::setDefault(QLocale("fr_FR"));
    const struct {
        const char *typed;
        QDate date;
    } cases[] = {
        {"05/03/24", QDate(2024, 3, 5)},
        {"06/03/2024", QDate(2024, 3, 6)},
        {"13/03/2024", QDate(2024, 3, 13)},
        {"2024-03-08", QDate(2024, 3, 8)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        typeInto(appraised, c.typed);
        EXPECT_EQ(stored(), c.date);
        // Shown in the locale's form, or as a database that keeps dates as
        // text holds it.
        const QString shown = shownText(appraised);
        EXPECT_TRUE(shown == c.date.toString("dd/MM/yyyy") || shown.startsWith(c.date.toString("yyyy-MM-dd")))
            << s(shown);
    }
    // The date shown typed back, and the editor opened and left as it was.
    typeInto(appraised, shownText(appraised));
    EXPECT_EQ(stored(), QDate(2024, 3, 8));
    grdView()->setCurrentIndex(appraised);
    grdView()->edit(appraised);
    auto *editor = grdView()->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(stored(), QDate(2024, 3, 8));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}
// A number cell shows its number in the program's own form (a point before
// the decimals, no thousands separator) in every locale, as its editor
// holds it; what the clerk types back is read in that form, and a text in
// another form gets the old value back, never another number.
TEST_P(LinkedViewFlow, AnEditedNumberIsReadInTheFormTheGridShowsInEveryLocale)
{
    openLinked("Y");
    if (IsSkipped() || HasFatalFailure())
        return;
    {
        QSqlQuery q(linked->Database());
        ASSERT_TRUE(q.exec("ALTER TABLE \"APPRAISAL\" ADD \"RATE\" DOUBLE PRECISION"))
            << s(q.lastError().text());
        ASSERT_TRUE(q.exec("UPDATE \"APPRAISAL\" SET \"RATE\" = 0.5 WHERE \"CARDID\" = 7"));
    }
    openBlock();
    selectParcel("0104001005000");
    tabs()->SetCurrTab(viewPage());
    ASSERT_EQ(grdView()->model()->rowCount(), 1);
    QAbstractItemModel *m = grdView()->model();
    const QModelIndex rate = m->index(0, column(m, "RATE"));
    const QModelIndex assessed = m->index(0, column(m, "ASSESSED"));
    ASSERT_TRUE(rate.isValid());
    const auto stored = [this](const char *field) {
        return linkedScalar(QString("SELECT \"%1\" FROM \"APPRAISAL\" WHERE \"CARDID\" = 7").arg(field));
    };

    const QLocale before;
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    for (const char *locale : {"C", "en_US", "de_DE", "fr_FR"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(locale));
        typeInto(rate, "0.5");
        EXPECT_DOUBLE_EQ(stored("RATE").toDouble(), 0.5);
        typeInto(rate, "1.234");
        EXPECT_DOUBLE_EQ(stored("RATE").toDouble(), 1.234);
        EXPECT_EQ(s(shownText(rate)), "1.234");
        EXPECT_EQ(s(rate.data(Qt::EditRole).toString()), "1.234");
        for (const char *other : {"1,234", "1.234,5", "0,5"}) {
            typeInto(rate, other);
            EXPECT_DOUBLE_EQ(stored("RATE").toDouble(), 1.234) << other;
        }
        typeInto(assessed, "2500");
        EXPECT_EQ(stored("ASSESSED").toLongLong(), 2500);
        typeInto(assessed, "210400");
        EXPECT_EQ(stored("ASSESSED").toLongLong(), 210400);
        EXPECT_EQ(s(shownText(assessed)), "210400");
        typeInto(assessed, "1,234");
        EXPECT_EQ(stored("ASSESSED").toLongLong(), 210400);
    }
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// A number wider than a double is written with every digit typed and shown
// as stored, in plain decimals, under a locale of decimal commas too.
TEST_P(LinkedViewFlow, AWideNumberIsWrittenAndShownWithEveryDigit)
{
    openLinked("Y");
    if (IsSkipped() || HasFatalFailure())
        return;
    const bool pg = GetParam().sample == SampleBackend::PostgreSQL;
    {
        QSqlQuery q(linked->Database());
        ASSERT_TRUE(q.exec("ALTER TABLE \"APPRAISAL\" ADD \"ACCOUNT\" BIGINT")) << s(q.lastError().text());
        ASSERT_TRUE(q.exec("ALTER TABLE \"APPRAISAL\" ADD \"RATE\" DOUBLE PRECISION"));
        ASSERT_TRUE(q.exec(QString("ALTER TABLE \"APPRAISAL\" ADD \"SHARE\" ") +
                           (pg ? "NUMERIC(30,25)" : "VARCHAR(40)")));
    }
    openBlock();
    selectParcel("0104001005000");
    tabs()->SetCurrTab(viewPage());
    ASSERT_EQ(grdView()->model()->rowCount(), 1);
    QAbstractItemModel *m = grdView()->model();
    const QLocale before;
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    QLocale::setDefault(QLocale("de_DE"));
    const std::pair<const char *, const char *> typed[] = {
        {"ACCOUNT", "9007199254740993"},
        {"ACCOUNT", "-9223372036854775808"},
        {"RATE", "0.00001"},
        {"RATE", "2e15"},
        {"SHARE", "0.1234567890123456789"},
    };
    for (const auto &[column, text] : typed) {
        SCOPED_TRACE(text);
        QString plain;
        ASSERT_TRUE(DecimalText::Read(text, plain));
        const QModelIndex cell = grdView()->model()->index(0, this->column(m, column));
        typeInto(cell, text);
        EXPECT_EQ(s(DecimalText::FromValue(
                      linkedScalar(QString("SELECT CAST(\"%1\" AS VARCHAR(40)) FROM \"APPRAISAL\" "
                                           "WHERE \"CARDID\" = 7")
                                       .arg(column)))),
                  s(plain));
        EXPECT_EQ(s(shownText(grdView()->model()->index(0, this->column(m, column)))), s(plain));
    }
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// A number the column cannot hold as typed is refused by the field's name,
// and the stored value stays: nothing is rounded or cut on the way.
TEST_P(LinkedViewFlow, ANumberTheColumnCannotHoldIsRefusedByName)
{
    openLinked("Y");
    if (IsSkipped() || HasFatalFailure())
        return;
    {
        QSqlQuery q(linked->Database());
        ASSERT_TRUE(q.exec("ALTER TABLE \"APPRAISAL\" ADD \"ACCOUNT\" BIGINT")) << s(q.lastError().text());
        ASSERT_TRUE(q.exec("ALTER TABLE \"APPRAISAL\" ADD \"RATE\" DOUBLE PRECISION"));
        ASSERT_TRUE(q.exec("ALTER TABLE \"APPRAISAL\" ADD \"SHARE\" NUMERIC(10,2)"));
        ASSERT_TRUE(q.exec("UPDATE \"APPRAISAL\" SET \"ACCOUNT\" = 5, \"RATE\" = 0.5, \"SHARE\" = 1.25 "
                           "WHERE \"CARDID\" = 7"));
    }
    const bool pg = GetParam().sample == SampleBackend::PostgreSQL;
    openBlock();
    selectParcel("0104001005000");
    tabs()->SetCurrTab(viewPage());
    ASSERT_EQ(grdView()->model()->rowCount(), 1);
    QAbstractItemModel *m = grdView()->model();
    struct Case {
        const char *column;
        const char *typed;
        const char *refusal;
        const char *stored;
    };
    std::vector<Case> cases = {
        {"ACCOUNT", "9223372036854775808", "must be between", "5"},
        {"ACCOUNT", "2.5", "must be a whole number", "5"},
        {"RATE", "9007199254740993", "cannot hold 9007199254740993 exactly", "0.5"},
    };
    // SQLite keeps a decimal column's numbers as whole numbers or doubles,
    // which hold more decimals than the declared scale.
    if (pg)
        cases.push_back({"SHARE", "1.234", "at most 2 decimal places", "1.25"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        prompter.clear();
        typeInto(m->index(0, column(m, c.column)), c.typed);
        const QStringList texts = prompter.texts();
        ASSERT_EQ(texts.size(), 1) << texts.join("\n").toStdString();
        EXPECT_TRUE(texts[0].contains(c.column) && texts[0].contains(c.refusal)) << s(texts[0]);
        EXPECT_EQ(s(DecimalText::FromValue(linkedScalar(
                      QString("SELECT \"%1\" FROM \"APPRAISAL\" WHERE \"CARDID\" = 7").arg(c.column)))),
                  c.stored);
    }
    // What the column holds is written as typed.
    prompter.clear();
    typeInto(m->index(0, column(m, "ACCOUNT")), "9223372036854775807");
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(
        s(DecimalText::FromValue(linkedScalar("SELECT \"ACCOUNT\" FROM \"APPRAISAL\" WHERE \"CARDID\" = 7"))),
        "9223372036854775807");
}

TEST_P(LinkedViewFlow, AnErrorReadingTheRowsShowsTheStatementBuiltSoFar)
{
    openLinked();
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_GE(viewPage(), 0);
    openBlock();
    selectParcel("0104001004000");
    // Reading the rows fails with an error of the program's, not of the database.
    ProjectSql::SetStatementHook([](const QString &sql) {
        if (sql.startsWith("SELECT * FROM") && sql.contains("APPRAISAL"))
            throw ProgramError(ErrorNumber::OutOfMemory);
    });
    prompter.clear();
    tabs()->SetCurrTab(viewPage());
    ProjectSql::SetStatementHook(nullptr);
    EXPECT_TRUE(grdView()->isHidden());
    EXPECT_FALSE(lblView()->isHidden());
    const QString label = lblView()->text();
    EXPECT_TRUE(label.startsWith("Error: 7\nDescription: ")) << label.toStdString();
    EXPECT_TRUE(label.contains("\nLast Query: SELECT * FROM ")) << label.toStdString();
    const QStringList errors = prompter.textsOf(ScriptedPrompter::Kind::ErrorReport);
    ASSERT_EQ(errors.size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(errors[0].contains("clsLinkedView.RefreshDatasource")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("Last Query: SELECT * FROM ")) << errors[0].toStdString();
}

// Three linked views of which some cannot open on this machine: each view
// that opened keeps its own page whatever pages went in or out before it
// (the swap-table page of a project without a plug-in is removed), so its
// page follows the selection and no count lands on another tab.
TEST_P(LinkedViewFlow, EachViewKeepsItsOwnPageWhenAnEarlierEntryDidNotOpen)
{
    struct Case {
        const char *name;
        QStringList sources; // "" for the linked database, else a missing one
        QStringList opened;  // the keys of the pages that must be there
    };
    const QList<Case> cases = {
        {"the second fails", {"", "NoSuchSource", ""}, {"LinkedViewTab0", "LinkedViewTab2"}},
        {"the first two fail", {"NoSuchSource", "NoSuchSource", ""}, {"LinkedViewTab2"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        createSample(GetParam().sample);
        if (IsSkipped() || HasFatalFailure())
            return;
        linked = LinkedSample::Create(GetParam().linked);
        if (linked->Skipped())
            GTEST_SKIP() << "no PostgreSQL server";
        ASSERT_TRUE(linked->IsValid()) << qPrintable(linked->Error());
        ASSERT_TRUE(linked->Configure(*sample)) << qPrintable(linked->Error());
        {
            QSqlQuery q(sample->Database());
            ASSERT_TRUE(q.exec("UPDATE \"Setup\" SET \"VBVariableValue\" = \"VBVariableValue\" || '|' || "
                               "\"VBVariableValue\" || '|' || \"VBVariableValue\" WHERE \"VBVariableName\" "
                               "LIKE 'LINKED%'"))
                << s(q.lastError().text());
            QStringList sources;
            for (const QString &source : k.sources)
                sources << (source.isEmpty() ? linked->Dsn() : source);
            ASSERT_TRUE(q.exec("UPDATE \"Setup\" SET \"VBVariableValue\" = '" + sources.join('|') +
                               "' WHERE \"VBVariableName\" = 'LINKEDODBC'"));
            ASSERT_TRUE(q.exec("UPDATE \"Setup\" SET \"VBVariableValue\" = 'View0|View1|View2' WHERE "
                               "\"VBVariableName\" = 'LINKEDCAPTION'"));
        }
        // Each case opens its own project on a fresh program state.
        states.push_back(std::make_unique<ProgramState>());
        openWindow(*states.back());
        ASSERT_EQ(tabs()->IndexOfKey("SwapTableTab"), -1);
        for (const QString &key : k.opened)
            ASSERT_GE(tabs()->IndexOfKey(key), 0) << s(key);
        const int launch = tabs()->IndexOfKey("LaunchUrlTab");
        ASSERT_GE(launch, 0);
        // The web page shown without a selection is disabled; a selection
        // enables it again.
        tabs()->SetCurrTab(launch);
        ASSERT_FALSE(tabs()->TabEnabled(launch));
        openBlock();
        selectParcel("0104001004000");
        EXPECT_EQ(s(tabs()->TabCaption(launch)), "&Launch URL");
        EXPECT_TRUE(tabs()->TabEnabled(launch));
        for (const QString &key : k.opened) {
            const QString caption = "View" + key.right(1);
            EXPECT_EQ(s(tabs()->TabCaption(tabs()->IndexOfKey(key))), s(caption + " (3)"));
        }
        // Each view's own page, when shown, holds that parcel's rows.
        for (const QString &key : k.opened) {
            const int page = tabs()->IndexOfKey(key);
            tabs()->SetCurrTab(page);
            auto *grid = tabs()->widget(page)->findChild<QTableView *>("grdView");
            ASSERT_NE(grid, nullptr) << s(key);
            EXPECT_EQ(grid->model() ? grid->model()->rowCount() : -1, 3) << s(key);
        }
        selectParcel("0104001003000");
        for (const QString &key : k.opened) {
            const QString caption = "View" + key.right(1);
            EXPECT_EQ(s(tabs()->TabCaption(tabs()->IndexOfKey(key))), s(caption + " (0)"));
        }
        EXPECT_EQ(s(tabs()->TabCaption(launch)), "&Launch URL");
        closeWindow();
        linked.reset();
    }
}

// The view read again, by its page shown again or by Refresh, while another
// clerk adds and deletes cards of the parcel: every click, Shift-click,
// Ctrl-click, Shift+arrow and Ctrl+A keeps the clerk's cards, and the next
// click or key acts as it would have without the re-read.
TEST_P(LinkedViewFlow, EveryKeyAndClickOutlastsAReReadAndAnotherClerksCards)
{
    namespace kk = clerks_keys;
    openLinked();
    if (IsSkipped() || HasFatalFailure())
        return;
    openBlock();
    const QString parcel = "0104001004000";
    selectParcel(parcel);
    const auto linkedExec = [&](const QString &sql) {
        QSqlQuery q(linked->Database());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ' ' << q.lastError().text().toStdString();
    };
    const auto addCard = [&](int card) {
        linkedExec(QString("INSERT INTO \"APPRAISAL\" (\"CARDID\", \"PIN\", \"OWNER\", \"ASSESSED\") VALUES "
                           "(%1, '%2', 'Card %1', %1)")
                       .arg(card)
                       .arg(parcel));
    };
    const auto showAgain = [&] {
        tabs()->SetCurrTab(tabs()->IndexOfKey("GenealogyTab"));
        tabs()->SetCurrTab(viewPage());
    };
    const QList<std::pair<const char *, std::function<void()>>> rereads = {
        {"the page shown again", showAgain},
        {"Refresh", [&] { window->abrMain().Tool("btnRefresh")->trigger(); }},
    };
    for (const auto &[rereadName, reread] : rereads)
        for (int c = 0; c < kk::EveryKeyAndClickCases(QStringList(5), true).size(); ++c) {
            // Five cards of the parcel's own.
            linkedExec("DELETE FROM \"APPRAISAL\" WHERE \"PIN\" = '" + parcel + "' OR \"CARDID\" >= 100");
            for (int card = 101; card <= 105; ++card)
                addCard(card);
            showAgain();
            QTableView *grid = grdView();
            ASSERT_EQ(grid->model()->rowCount(), 5);
            const int cardColumn = column(grid->model(), "CARDID");
            kk::ClerksKeys keys(grid, [&](int row) { return columnTexts("CARDID").value(row); });
            grid->selectionModel()->clear();
            grid->setFocus();
            const kk::RereadCase k = kk::EveryKeyAndClickCases(keys.Shown(), true).at(c);
            SCOPED_TRACE(std::string(rereadName) + ": " + k.name);
            keys.Take(k.before, cardColumn);
            ASSERT_FALSE(HasFatalFailure());
            if (k.other.kind == kk::RowChange::Adds)
                addCard(110);
            else if (k.other.kind == kk::RowChange::Deletes)
                linkedExec("DELETE FROM \"APPRAISAL\" WHERE \"CARDID\" = " + k.other.row);
            reread();
            ASSERT_EQ(grid, grdView());
            keys.Take(k.after, cardColumn);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(keys.Selected(), keys.Spelled(k.selected)) << keys.Shown().join(',').toStdString();
            EXPECT_EQ(keys.Current(), k.current);
        }
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

// The view's page shown again reads the parcel's rows again: another
// clerk's card added and one deleted leave the clerk's cards selected and
// current by their key, the next Shift-click runs from where the clerk began,
// and the clerk's card deleted leaves no other in its place.
TEST_P(LinkedViewFlow, ARereadKeepsTheClerksCardsByTheirKey)
{
    openLinked();
    if (IsSkipped() || HasFatalFailure())
        return;
    openBlock();
    selectParcel("0104001004000");
    const auto showAgain = [&] {
        tabs()->SetCurrTab(tabs()->IndexOfKey("GenealogyTab"));
        tabs()->SetCurrTab(viewPage());
    };
    showAgain();
    QTableView *grid = grdView();
    ASSERT_EQ(grid->model()->rowCount(), 3);
    const auto rowOf = [&](const QString &card) { return int(columnTexts("CARDID").indexOf(card)); };
    const auto click = [&](const QString &card, Qt::KeyboardModifiers modifiers = {}) {
        const int row = rowOf(card);
        ASSERT_GE(row, 0) << card.toStdString();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers,
                          grid->visualRect(grid->model()->index(row, 1)).center());
    };
    const auto selected = [&] {
        QStringList cards;
        const QStringList all = columnTexts("CARDID");
        for (const QModelIndex &cell : grid->selectionModel()->selectedIndexes())
            if (!cards.contains(all.value(cell.row())))
                cards << all.value(cell.row());
        cards.sort();
        return cards;
    };
    const auto current = [&] {
        const QModelIndex index = grid->currentIndex();
        return index.isValid() ? columnTexts("CARDID").at(index.row()) : QString();
    };
    const auto linkedExec = [&](const QString &sql) {
        QSqlQuery q(linked->Database());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ' ' << q.lastError().text().toStdString();
    };
    click("6");
    ASSERT_EQ(current(), "6");

    // Another clerk adds a card for the parcel and deletes one before.
    linkedExec("INSERT INTO \"APPRAISAL\" (\"CARDID\", \"PIN\", \"OWNER\", \"ASSESSED\") VALUES "
               "(100, '0104001004000', 'Ines Roe', 1000)");
    linkedExec("DELETE FROM \"APPRAISAL\" WHERE \"CARDID\" = 4");
    showAgain();
    ASSERT_EQ(grid, grdView());
    ASSERT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(current(), "6");
    EXPECT_EQ(selected(), QStringList{"6"});
    click("5", Qt::ShiftModifier);
    QStringList range =
        columnTexts("CARDID").mid(qMin(rowOf("5"), rowOf("6")), qAbs(rowOf("5") - rowOf("6")) + 1);
    range.sort();
    EXPECT_EQ(selected(), range) << "the range runs from the card the clerk began on";

    // The clerk's current card deleted: no other card takes its place.
    click("6");
    linkedExec("DELETE FROM \"APPRAISAL\" WHERE \"CARDID\" = 6");
    showAgain();
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(current(), QString());
    EXPECT_EQ(selected(), QStringList());
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Backends, LinkedViewFlow,
    ::testing::Values(Backends{SampleBackend::SQLite, LinkedSample::Backend::SqliteOdbc},
                      Backends{SampleBackend::PostgreSQL, LinkedSample::Backend::PostgresOdbc}),
    [](const auto &info) { return info.param.sample == SampleBackend::SQLite ? "SQLite" : "PostgreSQL"; });

// A linked view that cannot be set up leaves no page and the rest working.
class BrokenLinkedViewFlow : public MainWindowFixture<> {
protected:
    void openWith(const QString &dsn, const QString &viewName)
    {
        createSample();
        linked = LinkedSample::Create(LinkedSample::Backend::SqliteOdbc);
        ASSERT_TRUE(linked->IsValid()) << qPrintable(linked->Error());
        ASSERT_TRUE(linked->Configure(*sample, viewName));
        if (!dsn.isEmpty()) {
            QSqlQuery q(sample->Database());
            ASSERT_TRUE(q.exec("UPDATE \"Setup\" SET \"VBVariableValue\" = '" + dsn +
                               "' WHERE \"VBVariableName\" = 'LINKEDODBC'"));
        }
        openWindow();
    }
    void expectTheRestWorks()
    {
        TabControl *tabs = window->Pages().tabPlugIns();
        EXPECT_EQ(tabs->IndexOfKey("LinkedViewTab0"), -1);
        for (int i = 0; i < tabs->NumTabs(); ++i)
            EXPECT_NE(tabs->TabCaption(i), "Base Linked View Tab");
        EXPECT_TRUE(state.tabObjects.isEmpty());
        QTreeWidgetItem *n = nullptr;
        for (const QString key : {"~root", "A01", "B0104", "C0104001"}) {
            n = node(key);
            ASSERT_NE(n, nullptr);
            n->setExpanded(true);
        }
        trvCard->setCurrentItem(n);
        QTest::mouseClick(trvCard->viewport(), Qt::LeftButton, {}, trvCard->visualItemRect(n).center());
        EXPECT_GT(dgCards->model()->rowCount(), 0);
        clickRow(1);
        EXPECT_EQ(window->sbrMain().PanelText(2), "1");
    }
    std::unique_ptr<LinkedSample> linked;
};

TEST_F(BrokenLinkedViewFlow, ADataSourceThatCannotBeOpenedIsToldOnceAndLeftOut)
{
    openWith("NoSuchSource", QString());
    if (HasFatalFailure())
        return;
    ASSERT_EQ(prompter.shown().size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(prompter.shown().first().icon, MessageIcon::Warning);
    EXPECT_EQ(
        prompter.shown().first().text,
        "There was an error opening the connection for the linked view, Appraisal Cards, therefore it will "
        "not be available for this session of " +
            state.productTitle + ".");
    prompter.clear();
    expectTheRestWorks();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
}

TEST_F(BrokenLinkedViewFlow, AMissingTableLeavesTheViewOutSilently)
{
    openWith(QString(), "NO_SUCH_TABLE");
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join("\n").toStdString();
    expectTheRestWorks();
}

TEST_F(BrokenLinkedViewFlow, AMissingJoinColumnIsReportedAndTheViewLeftOut)
{
    createSample();
    linked = LinkedSample::Create(LinkedSample::Backend::SqliteOdbc);
    ASSERT_TRUE(linked->IsValid());
    ASSERT_TRUE(linked->Configure(*sample));
    QSqlQuery q(sample->Database());
    ASSERT_TRUE(q.exec("UPDATE \"Setup\" SET \"VBVariableValue\" = 'NOSUCHCOLUMN' WHERE \"VBVariableName\" = "
                       "'LINKEDVIEWFIELD'"));
    openWindow();
    ASSERT_EQ(prompter.shown().size(), 1) << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(prompter.shown().first().kind, ScriptedPrompter::Kind::ErrorReport);
    EXPECT_TRUE(prompter.shown().first().text.contains("clsLinkedView.OpenConnection"))
        << prompter.shown().first().text.toStdString();
    prompter.clear();
    expectTheRestWorks();
}

} // namespace

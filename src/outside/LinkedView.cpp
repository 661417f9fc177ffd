/*
 * Shows the outside records that belong to the current parcel in a grid, with sorting, picture
 * preview and editing of single cells. RefreshDatasource is the centre: it counts the records for
 * the parcel's join value, shows either the grid or the label, and fills the model. A heading
 * click changes the sort state and refreshes; an edit is checked, written and followed by a fresh
 * read of the rows. The settings from Apply must be in place before OpenConnection, which uses
 * them, and a database type of -1 marks a connection that cannot be queried. The key and sort
 * order last used are kept for later reads.
 */
#include "outside/LinkedView.h"

#include "base/errors/ErrorBoundary.h"
#include "base/state/ProgramState.h"
#include "base/errors/modMessaging.h"
#include "base/text/NumberText.h"
#include "outside/LinkedViewFields.h"
#include "outside/LinkedViewJoinValue.h"
#include "outside/frmImagePreview.h"
#include "platform/db/DatabaseError.h"
#include "platform/linking/LinkingModel.h"
#include "platform/ui/Prompter.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/Twips.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QSqlField>
#include <QTableView>

namespace {

const QString kPlaceholder = QStringLiteral("%PICTUREFIELD%");

// An accepted entry as the field's column takes it.
QVariant boundValue(LinkedViewFields::Kind kind, const QVariant &value)
{
    // Null is handed on as it is, so clearing a cell stores NULL and not an empty text.
    if (value.isNull())
        return value;
    const QString text = value.toString().trimmed();
    if (kind == LinkedViewFields::Kind::Numeric) {
        QVariant number;
        // Text that cannot be read as a number goes on unchanged, which leaves the decision to the
        // database.
        return NumberText::ReadBoundNumber(text, number) ? number : value;
    }
    if (kind == LinkedViewFields::Kind::Date) {
        // Read in the form the grid shows, then as the program reads every
        // date (a two-digit year in this century).
        bool hasTime = false;
        const QDateTime when = LinkedViewFields::ReadDate(text, &hasTime);
        // An entry without a time is bound as a plain date, so no midnight is added to it.
        if (when.isValid())
            return hasTime ? QVariant(when) : QVariant(when.date());
    }
    return value;
}

} // namespace

LinkedView::LinkedView(ProgramState &state, TabControl *tabs, std::function<long()> currentParcelId,
                       QObject *parent)
    : QObject(parent), m_state(state), m_tabs(tabs), m_currentParcelId(std::move(currentParcelId)),
      m_connection(state)
{
}

LinkedView::~LinkedView()
{
    // The model dies with this object, so the grid must let go of it first; a grid that has since
    // been given another model is left alone.
    if (m_grid && m_grid->model() == &m_model)
        m_grid->setModel(nullptr);
    m_connection.Close();
}

void LinkedView::Apply(const LinkedViewSettings &settings)
{
    m_settings = settings;
}

// Call this once for a grid: the connections below add up, and after a second call for the same
// grid one heading click would run twice, sorting ascending and at once descending.
void LinkedView::setGrid(QTableView *grid)
{
    m_grid = grid;
    if (!grid)
        return;
    grid->setModel(&m_model);
    const bool editable = m_state.inHouse == QLatin1String("Y");
    // The model calls back here with a typed entry and gets true only when the value was written
    // to the database.
    m_model.SetEditable(editable, [this](int row, int column, const QVariant &entry) {
        return LinkedViewBeforeColUpdate(row, column, entry);
    });
    grid->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::AnyKeyPressed
                                   : QAbstractItemView::NoEditTriggers);
    // Headings that are not clickable send no sectionClicked, and sorting would stop working. Qt's
    // own indicator stays off because showSortHeading marks the sorted column through the model.
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setSortIndicatorShown(false);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { LinkedViewHeadClick(column); });
    connect(grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            LinkedViewDblClick(index.row());
    });
}

// True means the view can be used. A missing table gives a quiet false, an unreachable source a
// warning and false, and an exception is reported and ends in the false at the bottom.
bool LinkedView::OpenConnection()
{
    const QString procedure = QStringLiteral("clsLinkedView.OpenConnection");
    try {
        switch (m_connection.Open(m_settings.odbcSource, m_settings.odbcUsername, m_settings.odbcPassword,
                                  m_settings.viewName, m_settings.viewField)) {
        case LinkedViewConnection::Opened::Ready:
        // A connection without a kind still counts as opened.
        case LinkedViewConnection::Opened::WithoutKind:
            return true;
        case LinkedViewConnection::Opened::MissingTable:
            return false;
        case LinkedViewConnection::Opened::Unreachable:
            modMessaging::ShowWarning(
                m_state,
                QStringLiteral("There was an error opening the connection for the linked "
                               "view, ") +
                    m_settings.caption +
                    QStringLiteral(", therefore it will not be available for this session "
                                   "of ") +
                    m_state.productTitle + QStringLiteral("."),
                m_state.productTitle);
            return false;
        }
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, procedure, {.kind = ErrorText::Kind::Function, .flag = false});
    }
    return false;
}

QString LinkedView::recordsNamed() const
{
    return QStringLiteral("the records of the linked view ") + m_settings.caption;
}

bool LinkedView::HasRelatedRecord(const QString &value)
{
    if (m_connection.DatabaseType() == -1)
        return false;
    try {
        // Set before every query, so that the connection follows the version the linking model is
        // on now; without a linking model it gets an empty text.
        m_connection.SetSDEVersion(m_state.linkingModel ? m_state.linkingModel->SdeVersion() : QString());
        return m_connection.HasRelatedRecord(value);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, QStringLiteral("clsLinkedView.HasRelatedRecord"),
                              {.kind = ErrorText::Kind::Function, .flag = false, .notShown = recordsNamed()});
    }
    return false;
}

bool LinkedView::IsReadable() const
{
    return m_connection.DatabaseType() != -1;
}

// Answers for many join values in one call. An unreadable connection gives an empty set, which
// looks just like "no related records"; IsReadable tells the two apart.
QSet<QString> LinkedView::RelatedValues(const QStringList &values)
{
    if (m_connection.DatabaseType() == -1)
        return {};
    m_connection.SetSDEVersion(m_state.linkingModel ? m_state.linkingModel->SdeVersion() : QString());
    // Errors reach the grid, which reports them once per filling.
    return m_connection.RelatedValues(values);
}

// haveParcel separates "no current parcel" from "a parcel whose join value is empty", as both
// return an empty text. An id of 0 or less, or no callback at all, counts as no parcel.
QString LinkedView::currentKey(bool &haveParcel)
{
    haveParcel = false;
    const long id = m_currentParcelId ? m_currentParcelId() : 0;
    if (id <= 0)
        return QString();
    haveParcel = true;
    // The join value of the grid's current parcel, read from its row.
    return LinkedViewJoinValue::Of(m_state, m_settings.parentField, id);
}

int LinkedView::TabIndex() const
{
    // Looked up by key at each call, so no stored page number can go stale; -1 when there is no
    // tab control or no key.
    return m_tabs && !m_tabKey.isEmpty() ? m_tabs->IndexOfKey(m_tabKey) : -1;
}

void LinkedView::setCaptionCount(long count)
{
    const int page = TabIndex();
    // Built from the plain caption each time, so counts do not pile up: "Permits" with 3 records
    // becomes "Permits (3)".
    if (page >= 0)
        m_tabs->SetTabCaption(page, m_settings.caption + QStringLiteral(" (") + QString::number(count) +
                                        QStringLiteral(")"));
}

// Does not throw for a failed query: the error is reported here and the count falls back to 0. The
// key is written only when there is a current parcel, so the caller should pass it in empty.
void LinkedView::GetRecordCount(long &count, QString &key)
{
    count = 0;
    try {
        if (m_connection.DatabaseType() != -1) {
            m_connection.SetSDEVersion(m_state.linkingModel ? m_state.linkingModel->SdeVersion() : QString());
            bool haveParcel = false;
            const QString value = currentKey(haveParcel);
            if (haveParcel) {
                key = value;
                // A key of blanks alone is handed back to the caller but not looked up, so its
                // count is 0.
                if (!key.trimmed().isEmpty())
                    count = m_connection.Count(key);
            }
        }
    } catch (const std::exception &e) {
        count = 0;
        ErrorBoundary::Report(m_state, e, QStringLiteral("clsLinkedView.GetRecordCount"),
                              {.kind = ErrorText::Kind::Sub, .notShown = recordsNamed()});
    }
    // Reached on failure too, so the tab does not keep the count of the parcel shown before.
    setCaptionCount(count);
}

// Decides the mark a row gets without decoding the picture. Mode "0" looks at the bytes in the
// field, modes "1" and "2" check on disk whether the path exists, and any other mode gives no
// mark.
LinkedViewModel::Picture LinkedView::pictureOf(const QVariant &value) const
{
    const QString mode = m_settings.pictureMode;
    if (mode == QLatin1String("0"))
        return value.isNull() || value.toByteArray().isEmpty() ? LinkedViewModel::Picture::Missing
                                                               : LinkedViewModel::Picture::Present;
    if (mode != QLatin1String("1") && mode != QLatin1String("2"))
        return LinkedViewModel::Picture::None;
    const QString text = m_state.sqlDialect->VariantToText(value);
    return QFileInfo::exists(PicturePath(mode, m_settings.pictureSyntax, text))
               ? LinkedViewModel::Picture::Present
               : LinkedViewModel::Picture::Missing;
}

QVector<LinkedViewModel::Picture> LinkedView::pictures(const LinkedViewConnection::Rows &rows) const
{
    // One mark per row, starting at None, so the list lines up with the rows even when there is no
    // picture field among the columns.
    QVector<LinkedViewModel::Picture> out(rows.values.size(), LinkedViewModel::Picture::None);
    const int field = rows.fields.indexOf(m_settings.pictureField);
    if (!m_settings.hasPicture || field < 0)
        return out;
    for (qsizetype r = 0; r < rows.values.size(); ++r)
        out[r] = pictureOf(rows.values.at(r).at(field));
    return out;
}

void LinkedView::showSortHeading()
{
    // The sort field is kept by name and turned into a column here; with no sort field, or one the
    // rows lack, the -1 marks no heading.
    m_model.SetSortHeading(m_sortField.isEmpty() ? -1 : m_model.Fields().indexOf(m_sortField),
                           m_sortDescending);
}

void LinkedView::RefreshDatasource()
{
    QString statement;
    try {
        long n = 0;
        QString key;
        // Errors in counting are already handled inside, so they appear below as "0 Records
        // Returned"; the catch at the end serves the steps after this one.
        GetRecordCount(n, key);
        // Another parcel's rows start afresh; the same parcel's read again
        // keep the clerk's place in the grid by their key.
        if (key != m_shownKey || n == 0)
            m_model.Clear();
        if (m_label) {
            m_label->setText(QString::number(n) + QStringLiteral(" Records Returned"));
            m_label->setVisible(n == 0);
        }
        if (m_grid)
            m_grid->setVisible(n > 0);
        // Remembered before the early return, so the next refresh compares with this parcel even
        // if it has no records. showStoredRows reads by this key.
        m_shownKey = key;
        if (key.isEmpty() || n == 0)
            return;
        // Built before the rows are read, so that an error report has a statement to show even
        // when the exception carries none.
        statement = m_connection.RowsStatement(m_sortField, m_sortDescending);
        LinkedViewConnection::Rows rows = m_connection.ReadRows(key, m_sortField, m_sortDescending);
        // The marks and the key columns are worked out from rows before it is moved into the
        // model; afterwards it must not be read.
        QVector<LinkedViewModel::Picture> marks = pictures(rows);
        const QStringList keyColumns = m_connection.RowKeyOf(rows);
        m_model.SetRows(std::move(rows), m_settings.hasPicture, std::move(marks), keyColumns);
        // Comes after SetRows because the heading is looked up among the fields the model now
        // holds.
        showSortHeading();
        // 800 twips are about 53 pixels at 96 dots per inch, where a pixel is 15 twips.
        if (m_grid && m_model.PictureColumn() >= 0)
            m_grid->setColumnWidth(m_model.PictureColumn(), Twips::ToPixelsX(800));
    } catch (const std::exception &e) {
        // The statement that failed, else the one built so far, whatever
        // the error.
        const auto *database = dynamic_cast<const DatabaseError *>(&e);
        if (database && !database->LastQuery().trimmed().isEmpty())
            statement = database->LastQuery();
        QString text = QStringLiteral("Error: ") + QString::number(ErrorBoundary::NumberOf(e)) +
                       QLatin1Char('\n') + QStringLiteral("Description: ") + ErrorBoundary::DescriptionOf(e);
        if (!statement.trimmed().isEmpty())
            text += QStringLiteral("\nLast Query: ") + statement;
        // The label stands in the grid's place with the error text, and the model is emptied so
        // that no rows of an earlier read remain behind it.
        if (m_label) {
            m_label->setText(text);
            m_label->show();
        }
        if (m_grid)
            m_grid->hide();
        m_model.Clear();
        ErrorBoundary::Report(m_state, e, QStringLiteral("clsLinkedView.RefreshDatasource"),
                              {.kind = ErrorText::Kind::Sub,
                               .lastQuery = statement,
                               .flag = false,
                               .notShown = recordsNamed()});
    }
}

QString LinkedView::PicturePath(const QString &mode, const QString &syntax, const QString &fieldText)
{
    if (mode == QLatin1String("1"))
        return fieldText;
    // With the syntax "pics/%PICTUREFIELD%.jpg" and the field text "A12" the path is
    // "pics/A12.jpg". replace changes the string it is called on, hence the copy of syntax.
    if (mode == QLatin1String("2"))
        return QString(syntax).replace(kPlaceholder, fieldText);
    return QString();
}

// Has three outcomes: a picture, located set to false for a file that is not there, or an
// exception for a missing field or for data that is no readable image. The caller shows a plain
// message for the second and an error report for the third.
QImage LinkedView::pictureOfRow(int row, bool &located)
{
    located = true;
    const int field = m_model.Fields().indexOf(m_settings.pictureField);
    if (field < 0)
        throw ProgramError(ErrorNumber::ItemNotFound);
    const QVariant value = m_model.Row(row).at(field);
    QImage picture;
    const QString mode = m_settings.pictureMode;
    if (mode == QLatin1String("0")) {
        // The stored bytes are read from memory: no file is written.
        if (!picture.loadFromData(value.toByteArray()))
            throw ProgramError(ErrorNumber::InvalidPicture);
        return picture;
    }
    const QString path =
        PicturePath(mode, m_settings.pictureSyntax, m_state.sqlDialect->VariantToText(value));
    // isFile also turns down a folder, which can exist without being a picture.
    if (!QFileInfo(path).isFile()) {
        located = false;
        return picture;
    }
    if (!picture.load(path))
        throw ProgramError(ErrorNumber::InvalidPicture);
    return picture;
}

void LinkedView::LinkedViewDblClick(int row)
{
    try {
        if (row < 0 || row >= m_model.rowCount() || !m_settings.hasPicture)
            return;
        const int field = m_model.Fields().indexOf(m_settings.pictureField);
        const QVariant value = field >= 0 ? m_model.Row(row).at(field) : QVariant();
        // A row without a picture is passed over silently. A picture field absent from the columns
        // is let through on purpose of the test on field: pictureOfRow then throws and the error
        // is reported.
        if (field >= 0 && m_state.sqlDialect->VariantToText(value).isEmpty() &&
            (value.isNull() || value.toByteArray().isEmpty()))
            return;
        const QString mode = m_settings.pictureMode;
        if (mode != QLatin1String("0") && mode != QLatin1String("1") && mode != QLatin1String("2"))
            return;
        bool located = true;
        const QImage picture = pictureOfRow(row, located);
        if (!located) {
            modMessaging::ShowInfo(m_state, QStringLiteral("Unable to locate the image."),
                                   m_state.productTitle);
            return;
        }
        frmImagePreview preview(m_parentForm);
        preview.SetPicture(picture);
        // The preview lives on this stack frame, so the dialog has to be finished when execDialog
        // returns.
        m_state.prompter->execDialog(&preview);
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, QStringLiteral("clsLinkedView.m_frmStart_LinkedViewDblClick"),
                              {.kind = ErrorText::Kind::Sub, .notShown = recordsNamed()});
    }
}

void LinkedView::LinkedViewHeadClick(int column)
{
    try {
        const QSqlRecord &fields = m_model.Fields();
        if (column < 0 || column >= fields.count())
            return;
        // A copy, not a reference, because the refresh below refills the model that owns the
        // fields.
        const QSqlField field = fields.field(column);
        if (!LinkedViewFields::Sortable(field))
            return;
        // A click on "Owner" sorts ascending, the next one descending, and a click on another
        // heading starts ascending again. A column that cannot be sorted leaves the present order
        // as it was.
        if (field.name().compare(m_sortField, Qt::CaseInsensitive) != 0) {
            m_sortField = field.name();
            m_sortDescending = false;
        } else {
            m_sortDescending = !m_sortDescending;
        }
        // The sort order is part of the rows statement, so the rows are read again instead of
        // being reordered in the grid.
        RefreshDatasource();
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, QStringLiteral("clsLinkedView.m_frmStart_LinkedViewHeadClick"),
                              {.kind = ErrorText::Kind::Sub, .notShown = recordsNamed()});
    }
}

// Checks one typed cell, writes it and reads the rows back. A position outside the model returns
// at once, without that second read; a refusal or an exception still goes on to it.
bool LinkedView::LinkedViewBeforeColUpdate(int row, int column, const QVariant &entry)
{
    bool written = false;
    // Declared outside the try because the fallback at the end needs the value that was written.
    QVariant value;
    try {
        const QSqlRecord &fields = m_model.Fields();
        if (row < 0 || row >= m_model.rowCount() || column < 0 || column >= fields.count())
            return false;
        const QSqlField field = fields.field(column);
        const LinkedViewFields::Kind kind = LinkedViewFields::KindOf(field);
        const QVariant old = m_model.Row(row).at(column);
        const QVariant checked =
            LinkedViewFields::Checked(kind, LinkedViewFields::AcceptsNull(field), entry, old);
        // A number the column cannot hold as typed is refused by name, never
        // rounded or cut by the database.
        QString plain;
        // The test covers numeric entries that read as a plain number; for others the refusal
        // stays empty and the entry goes on to be bound.
        const QString refusal = kind == LinkedViewFields::Kind::Numeric && !checked.isNull() &&
                                        NumberText::ReadPlainNumber(checked.toString().trimmed(), plain)
                                    ? m_connection.NumberRefusal(field.name(), plain)
                                    : QString();
        if (!refusal.isEmpty()) {
            modMessaging::ShowWarning(m_state, refusal, m_state.productTitle);
        } else {
            value = boundValue(kind, checked);
            // The row is passed as it was last read, together with its fields, so this must happen
            // before the rows are read again.
            m_connection.UpdateValue(fields, m_model.Row(row), column, value);
            // Set after UpdateValue has returned, so an exception from the write leaves it false.
            written = true;
        }
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e,
                              QStringLiteral("clsLinkedView.m_frmStart_LinkedViewBeforeColUpdate"),
                              {.kind = ErrorText::Kind::Sub, .notShown = recordsNamed()});
    }
    // The grid shows what the rows hold now, a refused edit and another
    // user's change included.
    try {
        showStoredRows();
    } catch (const std::exception &) {
        // If the rows cannot be read back, a written value is put into the model directly, so the
        // grid does not go on showing the old one. An unwritten edit needs nothing, and the failed
        // read does not change the result.
        if (written)
            m_model.SetValue(row, column, value);
    }
    return written;
}

// Reads by the key and order already shown, not by asking for the current parcel again. It does
// not recount, so the tab caption stays as the last refresh set it.
void LinkedView::showStoredRows()
{
    LinkedViewConnection::Rows rows = m_connection.ReadRows(m_shownKey, m_sortField, m_sortDescending);
    // Worked out first, since the next line moves rows away.
    QVector<LinkedViewModel::Picture> marks = pictures(rows);
    m_model.Refill(std::move(rows), std::move(marks));
}

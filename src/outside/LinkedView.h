#pragma once

#include "outside/LinkedViewConnection.h"
#include "outside/LinkedViewModel.h"
#include "outside/LinkedViewSettings.h"
#include "outside/clsLinkedView.h"

#include "platform/ui/TabControl.h"

#include <QImage>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QTableView>

#include <functional>

struct ProgramState;

// One linked view: the rows of a table of another ODBC database whose join
// column (ViewField) equals the current parcel's ParentField value, on its
// own page of the right-hand tab control with a grid and a label. It owns its
// connection; its grid sorts by a heading click, previews a row's picture on
// a double click, marks picture cells, and checks an edited cell by the
// field's kind before it writes it back (only where INHOUSE is "Y").
class LinkedView : public QObject, public clsLinkedView {
    Q_OBJECT
public:
    // currentParcelId gives the parcel grid's current parcel (0 for none).
    LinkedView(ProgramState &state, TabControl *tabs, std::function<long()> currentParcelId,
               QObject *parent = nullptr);
    ~LinkedView() override;

    void Apply(const LinkedViewSettings &settings);

    QTableView *Grid() const { return m_grid; }
    void setGrid(QTableView *grid);
    QLabel *Label() const { return m_label; }
    void setLabel(QLabel *label) { m_label = label; }
    QWidget *ParentForm() const { return m_parentForm; }
    void setParentForm(QWidget *form) { m_parentForm = form; }

    QString Caption() const override { return m_settings.caption; }
    int ControlIndex() const { return m_controlIndex; }
    void setControlIndex(int index) { m_controlIndex = index; }
    bool Active() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    const LinkedViewSettings &Settings() const { return m_settings; }
    bool HasPicture() const { return m_settings.hasPicture; }
    QString ParentField() const override { return m_settings.parentField; }
    // The view's page is found by its key wherever pages were inserted or
    // removed before it; -1 while it has none.
    int TabIndex() const override;
    QString TabKey() const { return m_tabKey; }
    void setTabKey(const QString &key) { m_tabKey = key; }
    QString SortField() const { return m_sortField; }
    bool SortDescending() const { return m_sortDescending; }
    const LinkedViewConnection &Connection() const { return m_connection; }
    LinkedViewModel &Model() { return m_model; }

    // Opens the view's connection: true when it opened and the table exists
    // there (also when the database's kind is unknown: the view then keeps no
    // connection and shows no rows). A connection that cannot be opened is
    // told in a warning; another failure in the error report.
    bool OpenConnection();
    bool HasRelatedRecord(const QString &value) override;
    QSet<QString> RelatedValues(const QStringList &values) override;
    bool IsReadable() const override;
    void GetRecordCount(long &count, QString &key) override;
    void RefreshDatasource() override;

    // The grid's events, for a row or column of the grid.
    void LinkedViewDblClick(int row);
    void LinkedViewHeadClick(int column);
    // The value an edited cell is written with after the check; false when
    // nothing was written.
    bool LinkedViewBeforeColUpdate(int row, int column, const QVariant &entry);

    // The picture file of a field text in mode "1" or "2"; empty for other modes.
    static QString PicturePath(const QString &mode, const QString &syntax, const QString &fieldText);

private:
    QString currentKey(bool &haveParcel);
    // What a read of the view shows the clerk, named in a busy register's box.
    QString recordsNamed() const;
    QVector<LinkedViewModel::Picture> pictures(const LinkedViewConnection::Rows &rows) const;
    // Reads the shown rows again into the grid.
    void showStoredRows();
    LinkedViewModel::Picture pictureOf(const QVariant &value) const;
    QImage pictureOfRow(int row, bool &located);
    void setCaptionCount(long count);
    void showSortHeading();

    ProgramState &m_state;
    QPointer<TabControl> m_tabs;
    std::function<long()> m_currentParcelId;
    LinkedViewSettings m_settings;
    QPointer<QTableView> m_grid;
    QPointer<QLabel> m_label;
    QPointer<QWidget> m_parentForm;
    int m_controlIndex = 0;
    bool m_active = false;
    QString m_tabKey;
    QString m_sortField;
    // The join value whose rows the grid shows.
    QString m_shownKey;
    bool m_sortDescending = false;
    LinkedViewConnection m_connection;
    LinkedViewModel m_model;
};

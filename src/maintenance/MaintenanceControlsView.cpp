/*
 * Makes a label and, where the control kind has one, an editor for the fields shown in
 * maintenance, and moves values between the editors and a parcel row. Building appends to the
 * arrays, so the old controls have to be cleared before a rebuild. A bind empties the editors and
 * fills them from the row, converting by kind, and collecting converts the shown values back to
 * text the same way. The edited flag of a control ties this together: the user's input sets it, a
 * rebind leaves such an editor alone, and the save button follows it. Beside it stands a snapshot
 * of what the editor showed, taken on focus, for Esc.
 */
#include "maintenance/MaintenanceControlsView.h"

#include "base/errors/ErrorBoundary.h"
#include "base/state/ProgramState.h"
#include "base/text/modUtilities.h"
#include "base/text/TaskVocabulary.h"
#include "maintenance/DateInput.h"
#include "maintenance/MaskInput.h"
#include "maintenance/NumberInput.h"
#include "maintenance/PinLiterals.h"
#include "platform/fields/ControlPosition.h"
#include "platform/fields/FieldDefinitions.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>
#include <utility>

namespace {

// The measures come in twips, 1440 to an inch, and are converted across and down separately, as
// the two resolutions can differ. At 96 dots per inch 315 twips are 21 pixels.
void place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(Twips::ToPixelsX(left), Twips::ToPixelsY(top), Twips::ToPixelsX(width),
                   Twips::ToPixelsY(height));
}

// Code 1 is right and 2 is centred; 0 and every unknown code fall back to left, so a bad layout
// value still gives a readable label.
Qt::Alignment alignmentOf(int code)
{
    switch (code) {
    case 1:
        return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
        return Qt::AlignCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

// The state, the container and the save button are held by reference and must outlive this object.
// No control is made until BuildMaintenanceControls runs.
MaintenanceControlsView::MaintenanceControlsView(ProgramState &state, QWidget &container,
                                                 QPushButton &saveButton, QObject *parent)
    : QObject(parent), m_state(state), m_container(container), m_save(saveButton)
{
}

// The container is the parent of these widgets, but a deleted child takes itself off its parent,
// so nothing is freed twice. They go at once, not through deleteLater, so this must not run from a
// signal or event of one of the editors.
void MaintenanceControlsView::ClearDynamicControls()
{
    qDeleteAll(m_labels);
    m_labels.clear();
    for (QList<Control> &controls : m_arrays) {
        for (Control &c : controls)
            delete c.widget;
        // The entries hold plain pointers to the widgets just deleted, so they have to go before
        // any lookup walks the arrays again.
        controls.clear();
    }
}

// The lists of these two columns carry whole-number codes as item data, all others are worked by
// their text. makeEditor, bindValue and shownText must ask the same question, or a value would be
// stored one way and looked up another.
bool MaintenanceControlsView::codedList(const FieldDefinition &field) const
{
    return field.ColumnName() == m_state.colParcelType || field.ColumnName() == m_state.colEsriParcelType;
}

// Without fields no control is made, and without a position the save button stays where it is. An
// exception is reported here and goes no further; the controls made before it stay.
void MaintenanceControlsView::BuildMaintenanceControls(const FieldDefinitions *fields,
                                                       const ControlPosition *saveButton)
{
    try {
        if (fields)
            for (const FieldDefinitionPtr &field : *fields) {
                if (field->Hidden() || !field->Format().ShowInMaintenance())
                    continue;
                addLabel(field);
                addEditor(field);
            }
        if (saveButton)
            place(&m_save, saveButton->Left(), saveButton->Top(), saveButton->Width(), saveButton->Height());
        // Hidden children do not count in childrenRect, so labels and editors are shown as they
        // are made. As right() is the last pixel covered, controls ending at 499 give a width of
        // 507, with seven free pixels beside them.
        const QRect used = m_container.childrenRect();
        m_container.setMinimumSize(used.right() + 8, used.bottom() + 8);
        // This reads the minimum width set just above, so it has to follow it.
        keepWidthInView();
        SetControlTabOrder();
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, ErrorText::Kind::Sub, "frmStart.BuildMaintenanceControls");
    }
}

void MaintenanceControlsView::keepWidthInView()
{
    // The page is as wide as its controls and save button, so that none of
    // them is cut off at the window's right edge.
    auto *scroll = m_container.parentWidget()
                       ? qobject_cast<QScrollArea *>(m_container.parentWidget()->parentWidget())
                       : nullptr;
    // The scroll area is the container's grandparent, because QScrollArea keeps its widget inside
    // a viewport. A container placed anywhere else keeps its width as it is.
    if (!scroll)
        return;
    // Both frame sides and a vertical scroll bar are added, so that the bar takes no room from the
    // controls when it appears: 507 with a frame of 1 and a bar of 16 gives 525.
    scroll->setMinimumWidth(m_container.minimumWidth() + 2 * scroll->frameWidth() +
                            scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll));
}

// The label is kept apart from its editor, in m_labels only. bind therefore enables or greys all
// labels together, by whether there is a row, even where the field itself cannot be edited.
void MaintenanceControlsView::addLabel(const FieldDefinitionPtr &field)
{
    const LabelLayout &l = field->Format().Layout().LabelLayout();
    auto *label = new QLabel(l.Caption(), &m_container);
    label->setObjectName(QStringLiteral("DynamicLabel%1").arg(m_labels.size() + 1));
    label->setAlignment(alignmentOf(l.Alignment()));
    label->setProperty("DataField", field->ColumnName());
    place(label, l.Left(), l.Top(), l.Width(), l.Height());
    // The layout's width was measured in another font: the caption shows whole.
    TextFit::Widen(*label);
    label->show();
    m_labels << label;
}

// A control kind without an editor leaves the label standing alone; such a field is then neither
// bound nor collected.
void MaintenanceControlsView::addEditor(const FieldDefinitionPtr &field)
{
    Array kind = Array::Text;
    QWidget *editor = makeEditor(*field, kind);
    if (editor)
        registerEditor(field, kind, editor);
}

// The kind given back must match the class of the widget made, since bindValue and shownText cast
// by the kind without a check.
QWidget *MaintenanceControlsView::makeEditor(const FieldDefinition &field, Array &kind)
{
    const FieldFormat &format = field.Format();
    switch (format.ControlKind()) {
    case FieldFormat::ControlText: {
        kind = Array::Text;
        auto *text = new QLineEdit(&m_container);
        // A length of 0, which data kinds not named here get, sets no limit and leaves QLineEdit's
        // own.
        const int length = field.DataKind() == FieldDefinition::Numeric    ? field.Precision()
                           : field.DataKind() == FieldDefinition::DateTime ? 10
                           : field.DataKind() == FieldDefinition::Text     ? field.Length()
                                                                           : 0;
        if (length > 0)
            text->setMaxLength(length);
        return text;
    }
    case FieldFormat::ControlValueList: {
        kind = Array::Combo;
        auto *combo = new QComboBox(&m_container);
        for (const DomainValue &entry : field.DomainValues()) {
            // A coded list shows the display text and carries the code: the value "3" becomes the
            // number 3, and the Null entry becomes -1, which shownText turns back into NullText.
            // Other lists show the value itself and are searched by it; their 0 is only a filler.
            if (codedList(field))
                combo->addItem(entry.DisplayText(),
                               entry.Value() == NullText ? -1 : entry.Value().toLongLong());
            else
                combo->addItem(entry.Value(), 0);
        }
        modUtilities::SetComboDropWidth(combo);
        return combo;
    }
    case FieldFormat::ControlNumber: {
        kind = Array::Number;
        auto *number = new NumberInput(&m_container);
        number->SetFormat(format.NumberFormat(), format.MinValue(), format.MaxValue());
        return number;
    }
    case FieldFormat::ControlDate: {
        kind = Array::Date;
        auto *date = new DateInput(&m_container);
        date->SetFormat(format.DateFormat(), format.MinDate(), format.MaxDate());
        return date;
    }
    case FieldFormat::ControlMaskedText: {
        kind = Array::Mask;
        auto *mask = new MaskInput(&m_container);
        mask->SetMask(format.EditMask(), field.AllowsNull(), PinLiterals::StoredWithLiterals(m_state, field));
        return mask;
    }
    default:
        return nullptr;
    }
}

void MaintenanceControlsView::registerEditor(const FieldDefinitionPtr &field, Array kind, QWidget *editor)
{
    const ControlPosition &p = field->Format().Layout().ControlPosition();
    // Indexed by the number of the Array kind, so the names must stay in the order of that enum.
    static const char *names[] = {"DynamicCombo", "DynamicDate", "DynamicMask", "DynamicNumber",
                                  "DynamicText"};
    QList<Control> &controls = array(kind);
    // The number is taken before the control is appended and counts per kind, so the first combo
    // box is DynamicCombo1 and the first date DynamicDate1.
    editor->setObjectName(QStringLiteral("%1%2").arg(names[int(kind)]).arg(controls.size() + 1));
    editor->setProperty("DataField", field->ColumnName());
    editor->setProperty("TabIndex", p.TabIndex());
    // A combo box gets at least 315 twips of height: a layout height of 250 is raised to 315, one
    // of 400 stays.
    if (kind == Array::Combo)
        place(editor, p.Left(), p.Top(), p.Width(), qMax(p.Height(), 315));
    else
        place(editor, p.Left(), p.Top(), p.Width(), p.Height());
    editor->setEnabled(field->Editable());
    editor->show();
    controls << Control{editor, field, false};
    // Only the user's changes count: the binding's do not raise these.
    auto edited = [this, kind, editor] {
        // The control is looked up by its widget at each change, because a reference taken while
        // registering would dangle once the list grows and moves its elements.
        for (Control &c : array(kind))
            if (c.widget == editor)
                changed(c);
    };
    editor->installEventFilter(this);
    // The cast requires every editor that is not a combo box to derive from QLineEdit; any other
    // widget class would need its own branch here.
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        connect(combo, &QComboBox::activated, this, edited);
    else
        connect(static_cast<QLineEdit *>(editor), &QLineEdit::textEdited, this, edited);
}

void MaintenanceControlsView::changed(Control &control)
{
    // A change that arrives while bind is filling the editors must not count as the user's.
    if (m_bindingMaintControls)
        return;
    control.edited = true;
    m_save.setEnabled(true);
}

// The pointer is good only until the arrays change. A null editor, as when nothing has the focus,
// matches no control and gives null.
MaintenanceControlsView::Control *MaintenanceControlsView::controlOf(const QObject *editor)
{
    for (QList<Control> &controls : m_arrays)
        for (Control &c : controls)
            if (c.widget == editor)
                return &c;
    return nullptr;
}

// bind ends with this because the editor that has the focus gets no new FocusIn when its value is
// replaced, and clear has dropped its snapshot; without it Esc would have nothing to give back.
void MaintenanceControlsView::noteEditStart()
{
    // A field typed in keeps what it showed before the typing, whatever
    // read the page again since.
    if (Control *c = controlOf(QApplication::focusWidget()); c && !c->edited)
        c->start.Take(c->widget, false);
}

// Only the flags and snapshots change here, not the shown values or the save button. With the
// snapshot gone, Esc cannot bring back the text from before the save.
void MaintenanceControlsView::Unedit(const QStringList &fields)
{
    for (QList<Control> &controls : m_arrays)
        for (Control &c : controls)
            if (c.field && fields.contains(c.field->ColumnName())) {
                c.edited = false;
                c.start.Forget();
            }
}

// Events of registered editors end here in one of two ways: true for those handled in full, false
// to let the editor handle them itself.
bool MaintenanceControlsView::eventFilter(QObject *watched, QEvent *event)
{
    Control *c = controlOf(watched);
    if (!c)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn && !m_focusing) {
        // The editor first shows its value for editing (a number without its
        // format): that is what Esc gives back.
        m_focusing = true;
        // Calling event() directly runs the editor's focus handling without passing through this
        // filter again. The cast is needed because event() is public in QObject but protected in
        // QWidget.
        static_cast<QObject *>(c->widget)->event(event);
        m_focusing = false;
        if (!c->edited)
            c->start.Take(c->widget, false);
        // The editor has already had the event, and returning false would deliver it a second
        // time.
        return true;
    }
    // Esc is swallowed only if there was a snapshot of this editor and it was given back;
    // otherwise the key goes on to the editor as usual.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
        c->start.Holds(c->widget) && c->start.GiveBack()) {
        c->edited = c->start.Edited();
        // Undoing one field must not disable the save button while another still holds an edit.
        m_save.setEnabled(HasEdits());
        return true;
    }
    return false;
}

// The fields are taken from the program state, in whose order ties are settled; an editor whose
// column is not among them stays out of the chain.
void MaintenanceControlsView::SetControlTabOrder()
{
    // Editors of fields with a tab index above 0 in ascending tab index (of
    // equal ones the later field first), then the save button, then the rest.
    struct Stop {
        QWidget *widget;
        int tabIndex;
        int fieldOrder;
    };
    QList<Stop> stops;
    int order = 0;
    const FieldDefinitions *fields = m_state.parcelFields.get();
    if (fields)
        for (const FieldDefinitionPtr &field : *fields) {
            ++order;
            if (QWidget *editor = EditorOf(field->ColumnName()))
                stops << Stop{editor, field->Format().Layout().ControlPosition().TabIndex(), order};
        }
    // With the fields A (index 2), B (0), C (1) and D (2) the sort gives C, D, A, B: the indexed
    // ones first, D before A as the later of two equals, B last. The save button then goes in
    // between, for C, D, A, save, B.
    std::stable_sort(stops.begin(), stops.end(), [](const Stop &a, const Stop &b) {
        const bool aFirst = a.tabIndex > 0, bFirst = b.tabIndex > 0;
        if (aFirst != bFirst)
            return aFirst;
        if (!aFirst)
            return a.fieldOrder < b.fieldOrder;
        if (a.tabIndex != b.tabIndex)
            return a.tabIndex < b.tabIndex;
        return a.fieldOrder > b.fieldOrder;
    });
    QList<QWidget *> chain;
    for (const Stop &s : stops)
        if (s.tabIndex > 0)
            chain << s.widget;
    chain << &m_save;
    // A second pass over the same sorted list, so that the save button can stand between the two
    // groups.
    for (const Stop &s : stops)
        if (s.tabIndex <= 0)
            chain << s.widget;
    // setTabOrder places the second widget right after the first, so the pairs must be linked from
    // the front of the chain to its back.
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// The column name must match in case too. Null means the field has no editor, which callers have
// to expect.
QWidget *MaintenanceControlsView::EditorOf(const QString &columnName) const
{
    for (const QList<Control> &controls : m_arrays)
        for (const Control &c : controls)
            if (c.field && c.field->ColumnName() == columnName)
                return c.widget;
    return nullptr;
}

QList<QWidget *> MaintenanceControlsView::Editors() const
{
    QList<QWidget *> editors;
    for (const QList<Control> &controls : m_arrays)
        for (const Control &c : controls)
            editors << c.widget;
    return editors;
}

// Any edits not yet saved are discarded.
void MaintenanceControlsView::BindMaintenanceControls(const ParcelRows &row, bool linked)
{
    bind(row, linked, false);
}

// With an empty row there is no parcel to keep edits for: all editors are cleared, and none of the
// lost edits is listed as dropped.
QList<MaintenanceField> MaintenanceControlsView::RebindMaintenanceControls(const ParcelRows &row, bool linked)
{
    m_dropped.clear();
    bind(row, linked, !row.IsEmpty());
    return std::exchange(m_dropped, {});
}

// Leaves the editor disabled, so whoever clears it must enable it again where that is wanted; bind
// does so in its second pass.
void MaintenanceControlsView::clear(Control &c)
{
    c.edited = false;
    c.start.Forget();
    // The number, date and mask inputs are line edits themselves, so they have to be tested before
    // the plain QLineEdit, which would match them all. Index -1 selects nothing, which differs
    // from selecting a Null entry.
    if (auto *combo = qobject_cast<QComboBox *>(c.widget))
        combo->setCurrentIndex(-1);
    else if (auto *number = qobject_cast<NumberInput *>(c.widget))
        number->SetValue(QVariant());
    else if (auto *date = qobject_cast<DateInput *>(c.widget))
        date->SetValue(QVariant());
    else if (auto *mask = qobject_cast<MaskInput *>(c.widget))
        mask->SetValue(QString());
    else if (auto *line = qobject_cast<QLineEdit *>(c.widget))
        line->clear();
    c.widget->setEnabled(false);
}

bool MaintenanceControlsView::HasEdits() const
{
    return !EditedFields().isEmpty();
}

QStringList MaintenanceControlsView::EditedFields() const
{
    QStringList fields;
    for (const QList<Control> &controls : m_arrays)
        for (const Control &c : controls)
            if (c.edited && c.field)
                fields << c.field->ColumnName();
    return fields;
}

// Works in two passes: the first empties and disables all editors but those with kept edits, the
// second fills and enables them from the row. If an exception breaks off the second pass, the
// cleared editors not yet reached stay empty and disabled instead of showing another parcel's
// values.
void MaintenanceControlsView::bind(const ParcelRows &row, bool linked, bool keepEdits)
{
    m_bindingMaintControls = true;
    try {
        // Asked once before the clearing starts, as clear resets the flags this is read from.
        const bool edits = keepEdits && HasEdits();
        for (QWidget *label : m_labels)
            label->setEnabled(false);
        for (int k = 0; k < 5; ++k)
            for (Control &c : m_arrays[k]) {
                if (edits && c.edited)
                    continue;
                clear(c);
            }
        m_save.setEnabled(edits);
        if (!row.IsEmpty()) {
            for (QWidget *label : m_labels)
                label->setEnabled(true);
            for (int k = 0; k < 5; ++k)
                for (Control &c : m_arrays[k]) {
                    // A field the row does not carry stays as the first pass left it, normally
                    // empty and disabled.
                    if (!row.HasField(c.field->ColumnName()))
                        continue;
                    if (!c.edited)
                        bindValue(Array(k), c, row.Value(0, c.field->ColumnName()));
                    // The parcel number of a linked parcel is locked even if its field is
                    // editable.
                    bool enabled =
                        c.field->Editable() && !(linked && c.field->ColumnName() == m_state.colPin);
                    // An empty list offers nothing to choose, so on an unlinked parcel its combo
                    // box stays disabled.
                    if (auto *combo = qobject_cast<QComboBox *>(c.widget);
                        combo && !linked && combo->count() == 0)
                        enabled = false;
                    // An edit of a field that can no longer be edited (the
                    // parcel number of a parcel linked meanwhile) goes.
                    if (c.edited && !enabled) {
                        // The typed text must be read before clear empties the editor. Only then
                        // does the row's value take its place.
                        m_dropped << MaintenanceField{c.field, QString(), shownText(Array(k), c), true, {}};
                        clear(c);
                        bindValue(Array(k), c, row.Value(0, c.field->ColumnName()));
                    }
                    c.widget->setEnabled(enabled);
                }
            // The button was enabled above for the kept edits; if the last of them has just been
            // dropped, it goes off again.
            if (!HasEdits())
                m_save.setEnabled(false);
        }
    } catch (const std::exception &e) {
        ErrorBoundary::Report(m_state, e, "frmStart.BindMaintenanceControls",
                              {.notShown = QStringLiteral("the parcel's record")});
    }
    // Lowered after the catch, so that a failed bind does not leave changed() ignoring the user
    // from then on.
    m_bindingMaintControls = false;
    noteEditStart();
}

// Expects an editor that clear has just emptied: for a Null value the text and mask branches set
// nothing and rely on that.
void MaintenanceControlsView::bindValue(Array kind, Control &control, const QVariant &value)
{
    const SqlDialect &dialect = *m_state.sqlDialect;
    const QString column = control.field->ColumnName();
    switch (kind) {
    case Array::Text: {
        auto *text = static_cast<QLineEdit *>(control.widget);
        // The parcel number keeps its blanks, as they can be part of it; other texts lose them at
        // both ends.
        if (!value.isNull())
            text->setText(column == m_state.colPin ? dialect.VariantToText(value)
                                                   : dialect.VariantToText(value).trimmed());
        // A long value shows from its start.
        text->setCursorPosition(0);
        text->setModified(false);
        break;
    }
    case Array::Combo: {
        auto *combo = static_cast<QComboBox *>(control.widget);
        // Entry 0 is taken as the Null entry where the field allows Null; otherwise nothing is
        // selected.
        if (value.isNull()) {
            combo->setCurrentIndex(control.field->AllowsNull() && combo->count() > 0 ? 0 : -1);
        } else if (codedList(*control.field)) {
            // The stored "12" selects the entry with code 12. A text that is no whole number, or a
            // code not in the list, selects nothing.
            bool whole = false;
            const qlonglong code = dialect.VariantToText(value).toLongLong(&whole);
            combo->setCurrentIndex(whole ? combo->findData(code) : -1);
        } else {
            combo->setCurrentIndex(combo->findText(dialect.VariantToText(value), Qt::MatchExactly));
        }
        break;
    }
    case Array::Number:
        static_cast<NumberInput *>(control.widget)->SetValue(value);
        break;
    case Array::Date:
        static_cast<DateInput *>(control.widget)->SetValue(value);
        break;
    case Array::Mask: {
        auto *mask = static_cast<MaskInput *>(control.widget);
        // A fixed-width column's padding goes; leading blanks are the
        // mask's places left blank and keep them.
        QString text = dialect.VariantToText(value);
        // Stored "  12  " becomes "  12", while the parcel number keeps its trailing blanks too.
        if (column != m_state.colPin)
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
        if (!value.isNull())
            mask->SetValue(text);
        mask->setCursorPosition(0);
        mask->setModified(false);
        break;
    }
    }
}

QString MaintenanceControlsView::shownText(Array kind, const Control &control) const
{
    const SqlDialect &dialect = *m_state.sqlDialect;
    switch (kind) {
    case Array::Combo: {
        const auto *combo = static_cast<const QComboBox *>(control.widget);
        if (codedList(*control.field)) {
            // No selection and the Null entry, whose code is -1, both read as NullText.
            if (combo->currentIndex() < 0 || combo->currentData().toLongLong() == -1)
                return NullText;
            return QString::number(combo->currentData().toLongLong());
        }
        return combo->currentText();
    }
    case Array::Number:
        return dialect.VariantToText(static_cast<const NumberInput *>(control.widget)->Value());
    case Array::Date:
        return dialect.VariantToText(static_cast<const DateInput *>(control.widget)->Value());
    case Array::Mask:
        // The value without the mask's punctuation, as the column stores it.
        return static_cast<const MaskInput *>(control.widget)->Value();
    case Array::Text:
        return static_cast<const QLineEdit *>(control.widget)->text();
    }
    return QString();
}

// Fields come in the order of the Array kinds and, within a kind, in the order they were built.
QList<MaintenanceField> MaintenanceControlsView::CollectFields(const ParcelRows &row) const
{
    QList<MaintenanceField> fields;
    const SqlDialect &dialect = *m_state.sqlDialect;
    for (int k = 0; k < 5; ++k)
        for (const Control &c : m_arrays[k]) {
            // isHidden is true only for a widget hidden itself, so editors on a page that is not
            // in front still count. Disabled editors, such as a linked parcel's number, are left
            // out and so are not offered for saving.
            if (c.widget->isHidden() || !c.widget->isEnabled())
                continue;
            const QVariant value = row.Value(0, c.field->ColumnName());
            QString stored = dialect.VariantToText(value);
            // shownText gives NullText for a Null choice in a coded list, so the stored side needs
            // the same word, or an untouched Null would look like a change.
            if (Array(k) == Array::Combo && value.isNull())
                stored = NullText;
            fields << MaintenanceField{c.field, stored, shownText(Array(k), c), c.edited, {}};
        }
    return fields;
}

/*
 * Adds a strip of line edits below the captions of a horizontal header, one per section. The texts
 * live in m_texts and the line edits mirror them, so a text can be set before its editor exists
 * and outlasts it. syncEditors matches the number of editors to the sections, and placeEditors
 * lays them under their sections after each resize, move or scroll.
 */
#include "platform/grid/FilterHeader.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QScrollBar>

FilterHeader::FilterHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    connect(this, &QHeaderView::sectionResized, this, &FilterHeader::placeEditors);
    connect(this, &QHeaderView::sectionMoved, this, &FilterHeader::placeEditors);
    connect(this, &QHeaderView::sectionCountChanged, this, &FilterHeader::syncEditors);
    // Scrolling shifts the sections without resizing them, so the editors have to follow the
    // scroll bar. This is wired only when the parent is an item view at construction.
    if (auto *view = qobject_cast<QAbstractItemView *>(parent))
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &FilterHeader::placeEditors);
}

int FilterHeader::barHeight() const
{
    return m_filterBar ? QLineEdit().sizeHint().height() : 0;
}

QSize FilterHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setHeight(size.height() + barHeight());
    return size;
}

void FilterHeader::SetFilterBar(bool shown)
{
    if (m_filterBar == shown)
        return;
    // The flag is set first, because syncEditors and barHeight, and through it the size hint and
    // the margin, read it.
    m_filterBar = shown;
    syncEditors();
    updateGeometry();
    updateGeometries();
    if (auto *view = qobject_cast<QAbstractItemView *>(parentWidget()))
        view->updateGeometry();
}

QString FilterHeader::FilterText(int column) const
{
    return m_texts.value(column);
}

void FilterHeader::SetFilterText(int column, const QString &text)
{
    if (column < 0)
        return;
    while (m_texts.size() <= column)
        m_texts << QString();
    m_texts[column] = text;
    // An equal text is not set again, which would move the cursor of the editor being typed in.
    if (column < m_editors.size() && m_editors[column]->text() != text)
        m_editors[column]->setText(text);
}

void FilterHeader::ClearFilterTexts()
{
    for (int c = 0; c < m_texts.size(); ++c)
        SetFilterText(c, QString());
}

QLineEdit *FilterHeader::Editor(int column) const
{
    return m_editors.value(column);
}

void FilterHeader::syncEditors()
{
    const int n = count();
    // Only editors are dropped here, not texts: when the count goes from 5 to 3 and back to 5, the
    // new editors 3 and 4 take their old texts from m_texts.
    while (m_editors.size() > n)
        delete m_editors.takeLast();
    while (m_editors.size() < n) {
        const int column = static_cast<int>(m_editors.size());
        auto *editor = new QLineEdit(this);
        editor->setObjectName(QStringLiteral("txtFilter%1").arg(column));
        editor->setText(FilterText(column));
        // textEdited comes from the user's typing alone, so SetFilterText's setText does not raise
        // filterChanged.
        connect(editor, &QLineEdit::textEdited, this, [this, column](const QString &text) {
            SetFilterText(column, text);
            emit filterChanged(column);
        });
        m_editors << editor;
    }
    // This also shows the editors of hidden columns; placeEditors then hides those again. With the
    // bar off placeEditors returns at once, so the hiding has to happen here.
    for (QLineEdit *editor : m_editors)
        editor->setVisible(m_filterBar);
    placeEditors();
}

void FilterHeader::updateGeometries()
{
    setViewportMargins(0, 0, 0, barHeight());
    QHeaderView::updateGeometries();
    placeEditors();
}

void FilterHeader::placeEditors()
{
    if (!m_filterBar)
        return;
    const int h = barHeight();
    for (int column = 0; column < m_editors.size(); ++column) {
        // With a header 50 high and a bar of 22, the editors start at y 28, in the strip the
        // viewport's bottom margin keeps free.
        m_editors[column]->setGeometry(sectionViewportPosition(column), height() - h, sectionSize(column), h);
        m_editors[column]->setVisible(!isSectionHidden(column));
    }
}

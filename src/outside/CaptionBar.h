#pragma once

#include <QLabel>
#include <QPointer>

// The caption bar of a grid: a bar above the grid that is shown while the
// grid is shown and hidden with it, so that a label standing in the grid's
// place stands alone.
class CaptionBar : public QLabel {
public:
    CaptionBar(QWidget *grid, QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_grid;
};

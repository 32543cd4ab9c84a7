// The program's report-view list: a table whose owner may have lines drawn between its columns and
// between its rows over the whole visible page (below the last row too), and in which a click
// anywhere on a row, also right of its last column, selects the whole row and focuses its first item.
#pragma once
#include <QTableWidget>

class CListCtrl2 : public QTableWidget {
    Q_OBJECT
public:
    CListCtrl2(int rows, int columns, QWidget* parent = nullptr);

    // Set by the owner: lines between the columns and between the rows.
    bool m_bVertLines = false;
    bool m_bHorzLines = false;

    // The height of a row: the first row's, or the default one of an empty list.
    int RowHeight() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // A release right of the columns counts as one on the row's first item, so that it keeps the
    // selection the press made.
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

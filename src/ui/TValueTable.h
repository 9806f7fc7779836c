// The value table: a grid whose row 0 is the fixed header row, with per-cell colours.
#pragma once

#include <QColor>
#include <QTableWidget>

// Rows are counted as the operator sees them: row 0 is the header ("Component", "Weight", "Volume", "Other"),
// data rows start at 1. Qt's own header view shows row 0.
class TValueTable : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int ColumnCount = 4;
    static constexpr int RowHeight = 21;
    static const QColor Aqua;

    explicit TValueTable(QWidget* parent = nullptr);

    int RowCount() const { return rowCount() + FixedRows(); }
    void SetRowCount(int rows);
    int FixedRows() const { return 1; }

    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString& text);
    QColor CellColor(int col, int row) const;
    void SetCellColor(int col, int row, const QColor& color);
    // Clears the text of every cell below the header row.
    void ClearNonFixed();
    // The ordinary background of a cell.
    QColor WindowColor() const;

    // Redraw suspension nests; the table redraws once when the outermost suspension ends.
    void BeginUpdate();
    void EndUpdate();
    int UpdateDepth() const { return m_updateDepth; }
    int RedrawCount() const { return m_redraws; }

signals:
    // A click on any cell, the header row included (row 0).
    void CellClicked(int row, int col);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void StretchFirstColumn();
    QTableWidgetItem* ItemAt(int col, int row);

    int m_updateDepth = 0;
    int m_redraws = 0;
    bool m_stretching = false;
};

// The value table: a grid whose row 0 is the fixed header row, with per-cell colours.
#pragma once

#include <QColor>
#include <QTableWidget>

// Rows are counted as the operator sees them: row 0 is the header ("Component", "Weight", "Volume", "Other"),
// data rows start at 1. Qt's own header view shows row 0.
class ValueTableWidget : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int ColumnCount = 4;
    static constexpr int RowHeight = 21;
    static const QColor Aqua;

    explicit ValueTableWidget(QWidget* parent = nullptr);

    int gridRowCount() const { return rowCount() + fixedRows(); }
    void setGridRowCount(int rows);
    int fixedRows() const { return 1; }

    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);
    QColor cellColor(int col, int row) const;
    void setCellColor(int col, int row, const QColor& color);
    // Selects the first row whose name cell holds name and scrolls it into view; false when there is none.
    bool selectRowNamed(const QString& name);
    // Clears the text of every cell below the header row.
    void clearNonFixed();
    // The ordinary background of a cell.
    QColor windowColor() const;

    // Redraw suspension nests; the table redraws once when the outermost suspension ends.
    void beginUpdate();
    void endUpdate();
    int redrawCount() const { return m_redraws; }

signals:
    // A click on any cell, the header row included (row 0).
    void gridCellClicked(int row, int col);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void stretchFirstColumn();
    QTableWidgetItem* cellItem(int col, int row);

    int m_updateDepth = 0;
    int m_redraws = 0;
    bool m_stretching = false;
};

// The value table: a grid whose row 0 is the fixed header row, with per-cell colours.
#pragma once

#include <QColor>
#include <QTableView>

class ValueTableModel;
class ValueTableRows;

// Rows are counted as the operator sees them: row 0 is the header ("Component", "Weight", "Volume", "Other"),
// data rows start at 1. Qt's own header view shows row 0. The cells live in a ValueTableModel, which turns
// only the rows on screen into texts.
class ValueTableWidget : public QTableView {
    Q_OBJECT
public:
    static constexpr int ColumnCount = 4;
    static constexpr int RowHeight = 21;
    static const QColor Aqua;

    explicit ValueTableWidget(QWidget* parent = nullptr);

    int gridRowCount() const;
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

    // Fills the table: these rows below the header, then one empty row, each name cell aqua where its row is
    // marked. A fill that differs from the last one only in some rows redraws only those.
    void showRows(ValueTableRows rows);

    // Marks the name cells again after the mappings changed: aqua where these rows are marked, the window colour
    // elsewhere; texts and the other cells stay. Only the rows whose mark changed are redrawn.
    void markRows(const ValueTableRows& rows);

    // Redraw suspension nests; the table redraws once when the outermost suspension ends, and the cells changed
    // meanwhile are reported changed in one notice.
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

    ValueTableModel* m_model;
    int m_updateDepth = 0;
    int m_redraws = 0;
    bool m_stretching = false;
};

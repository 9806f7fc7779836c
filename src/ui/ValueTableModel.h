// The value table's cells below the header: the rows the core builds, and the texts and colours set one by one.
#pragma once

#include "report/ValueTableRows.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <array>
#include <cstdint>
#include <unordered_map>

// Qt's row 0 is the table's first row below the header. A cell shows, in this order of precedence, a text or
// colour set on it, its text and mark from the rows shown, or nothing and the window colour. Texts are converted
// for the screen only when the view asks, so a row that never scrolls into view costs nothing but its mark.
class ValueTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ColumnCount = ValueTableRows::ColumnCount;
    static const QColor Aqua;

    explicit ValueTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Rows below the header: added rows are empty, removed rows take their texts and colours with them.
    void setRows(int rows);
    QString text(int row, int col) const;
    void setText(int row, int col, const QString& text);
    // The cell's own colour, or an invalid colour for the window's.
    QColor color(int row, int col) const;
    void setColor(int row, int col, const QColor& color);
    // The first row whose cell in col shows text; -1 when there is none.
    int findRow(int col, const QString& text) const;
    // Clears the text of every cell; colours stay.
    void clearTexts();
    QString headerText(int col) const { return m_header[static_cast<size_t>(col)]; }
    void setHeaderText(int col, const QString& text);

    // The table shows these rows and one empty row below them, each name cell aqua where its row is marked, and
    // nothing else. Only the rows that differ from what was shown are reported changed, in one notice.
    void showRows(ValueTableRows rows);

    // The name cells of the first rows take these rows' marks, aqua or the window colour; texts and other cells
    // stay. Only the rows whose name cell changes colour are reported changed, in one notice.
    void markRows(const ValueTableRows& rows);

    // While changes are held, the cells they touch are reported changed in one notice when the outermost hold
    // ends. Holds nest.
    void holdChanges();
    void releaseChanges();

private:
    static std::uint64_t cellKey(int row, int col) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 2) | static_cast<std::uint32_t>(col);
    }
    void cellsChanged(int firstRow, int lastRow, int firstCol, int lastCol);

    ValueTableRows m_rows;
    size_t m_textRows = 0; // the first rows that take their texts from m_rows
    size_t m_markRows = 0; // the first rows that take their marks from m_rows
    int m_rowCount = 0;
    std::unordered_map<std::uint64_t, QString> m_texts; // texts set on single cells
    std::unordered_map<std::uint64_t, QColor> m_colors; // colours set on single cells
    std::array<QString, ColumnCount> m_header;

    int m_holds = 0;
    // The cells changed while held: rows and columns, first to last; none when firstRow > lastRow.
    int m_firstRow = 0;
    int m_lastRow = -1;
    int m_firstCol = 0;
    int m_lastCol = -1;
};

/*
 * Holds the value table's cells for a Qt view. Texts and row marks come by default from a
 * ValueTableRows value, and cells set through setText or setColor override those defaults in two
 * maps keyed by cell. m_textRows and m_markRows limit how many rows of m_rows still supply
 * defaults. showRows replaces everything, markRows updates only the first column's marks, and
 * setRows changes the row count. Every change goes through cellsChanged, which either emits
 * dataChanged at once or, between holdChanges and releaseChanges, widens one pending range that is
 * emitted when the last hold ends.
 */
#include "ui/ValueTableModel.h"

#include "ui/CodePageText.h"

#include <QBrush>

#include <algorithm>
#include <string>

// The background of column 0 on marked rows.
const QColor ValueTableModel::Aqua = QColor(0, 255, 255);

ValueTableModel::ValueTableModel(QObject* parent)
    : QAbstractTableModel(parent), m_header{QStringLiteral("Component"), QStringLiteral("Weight"),
                                            QStringLiteral("Volume"), QStringLiteral("Other")} {}

int ValueTableModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: only the invisible root has rows.
    return parent.isValid() ? 0 : m_rowCount;
}

int ValueTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ValueTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole: {
        QString t = text(index.row(), index.column());
        // An empty text yields an invalid variant, so the view draws nothing for the cell.
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    case Qt::BackgroundRole: {
        QColor c = color(index.row(), index.column());
        // An invalid colour, which is what unset cells get, leaves the view's own background.
        return c.isValid() ? QVariant(QBrush(c)) : QVariant();
    }
    default:
        return {};
    }
}

QVariant ValueTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display text is supplied here; row headers and other roles fall to the base
    // class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount) {
        return m_header[static_cast<size_t>(section)];
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

// The operator selects rows and clicks cells; nothing is edited in place.
Qt::ItemFlags ValueTableModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

QString ValueTableModel::text(int row, int col) const {
    // A cell's own text wins over the row's default text.
    if (auto it = m_texts.find(cellKey(row, col)); it != m_texts.end()) {
        return it->second;
    }
    // m_textRows can fall below the row count after clearTexts or setRows, and rows beyond it show
    // no default text.
    if (row >= 0 && static_cast<size_t>(row) < m_textRows && col >= 0 && col < ColumnCount) {
        return fromCodePage(m_rows.text(static_cast<size_t>(row), col));
    }
    return {};
}

QColor ValueTableModel::color(int row, int col) const {
    if (auto it = m_colors.find(cellKey(row, col)); it != m_colors.end()) {
        return it->second;
    }
    // An explicit colour, even an invalid one, overrides the mark. A row is aqua only in column 0
    // and only within m_markRows.
    if (col == 0 && row >= 0 && static_cast<size_t>(row) < m_markRows && m_rows.marked(static_cast<size_t>(row))) {
        return Aqua;
    }
    return {};
}

int ValueTableModel::findRow(int col, const QString& text) const {
    // The rows' own texts are compared as the bytes they are, without making a string per row; a text the code
    // page cannot hold is on none of them.
    const std::string bytes = toCodePage(text);
    const bool representable = fromCodePage(bytes) == text;
    // Rows are scanned from the top and the first match wins; -1 means no match.
    for (int r = 0; r < m_rowCount; ++r) {
        if (auto it = m_texts.find(cellKey(r, col)); it != m_texts.end()) {
            if (it->second == text) {
                return r;
            }
        } else if (static_cast<size_t>(r) < m_textRows) {
            if (representable && m_rows.text(static_cast<size_t>(r), col) == bytes) {
                return r;
            }
        } else if (text.isEmpty()) {
            return r;
        }
    }
    return -1;
}

void ValueTableModel::setText(int row, int col, const QString& text) {
    // Cells outside the current rows and columns are ignored, so rows cannot be preset before
    // setRows adds them.
    if (row < 0 || row >= m_rowCount || col < 0 || col >= ColumnCount) {
        return;
    }
    // The text lasts until showRows or clearTexts runs or its row is removed.
    m_texts[cellKey(row, col)] = text;
    cellsChanged(row, row, col, col);
}

void ValueTableModel::setColor(int row, int col, const QColor& color) {
    if (row < 0 || row >= m_rowCount || col < 0 || col >= ColumnCount) {
        return;
    }
    m_colors[cellKey(row, col)] = color;
    cellsChanged(row, row, col, col);
}

void ValueTableModel::setHeaderText(int col, const QString& text) {
    if (col < 0 || col >= ColumnCount) {
        return;
    }
    m_header[static_cast<size_t>(col)] = text;
    emit headerDataChanged(Qt::Horizontal, col, col);
}

void ValueTableModel::setRows(int rows) {
    // A negative count is treated as zero.
    rows = std::max(rows, 0);
    if (rows > m_rowCount) {
        beginInsertRows({}, m_rowCount, rows - 1);
        m_rowCount = rows;
        endInsertRows();
    } else if (rows < m_rowCount) {
        beginRemoveRows({}, rows, m_rowCount - 1);
        // Rows that go take their cells with them: a row added later starts empty.
        auto gone = [rows](const auto& entry) { return static_cast<int>(entry.first >> 2) >= rows; };
        std::erase_if(m_texts, gone);
        std::erase_if(m_colors, gone);
        // Lowering the limits keeps m_rows' texts and marks from reappearing if the table grows
        // again, because growing never raises them.
        m_textRows = std::min(m_textRows, static_cast<size_t>(rows));
        m_markRows = std::min(m_markRows, static_cast<size_t>(rows));
        m_rowCount = rows;
        endRemoveRows();
    }
}

void ValueTableModel::clearTexts() {
    // An empty table has no cells to report.
    if (m_rowCount == 0) {
        return;
    }
    // Dropping m_textRows to zero removes every default text but keeps marks and colours.
    m_textRows = 0;
    m_texts.clear();
    cellsChanged(0, m_rowCount - 1, 0, ColumnCount - 1);
}

void ValueTableModel::showRows(ValueTableRows rows) {
    // The table gets one row more than rows holds. With 3 components it has 4 rows, and row 3 has
    // no default text because m_textRows becomes 3.
    const int newCount = static_cast<int>(rows.count()) + 1;
    // Only rows that exist both before and after need dataChanged: inserted rows are announced by
    // beginInsertRows, and removed rows need nothing.
    const int kept = std::min(m_rowCount, newCount);
    // Rows over the same components, all shown, show the same texts: only marks and single-cell settings can differ.
    int first = kept;
    int last = -1;
    // The narrow report applies only when the same components are shown again with every text and
    // mark in force; otherwise every kept row is reported.
    const bool sameTexts = rows.components() != nullptr && rows.components() == m_rows.components() &&
                           m_textRows == m_rows.count() && m_markRows == m_rows.count();
    if (sameTexts) {
        auto include = [&](int r) {
            if (r < kept) {
                first = std::min(first, r);
                last = std::max(last, r);
            }
        };
        // A row is reported when its mark flips.
        for (size_t r = 0; r < rows.count(); ++r) {
            if (rows.marked(r) != m_rows.marked(r)) {
                include(static_cast<int>(r));
            }
        }
        // Rows with overrides are reported as well, because all overrides are cleared below.
        for (const auto& entry : m_texts) {
            include(static_cast<int>(entry.first >> 2));
        }
        for (const auto& entry : m_colors) {
            include(static_cast<int>(entry.first >> 2));
        }
    } else if (kept > 0) {
        first = 0;
        last = kept - 1;
    }

    // From here both limits cover every row of the new contents, and all overrides are gone.
    m_rows = std::move(rows);
    m_textRows = m_rows.count();
    m_markRows = m_rows.count();
    m_texts.clear();
    m_colors.clear();
    if (newCount > m_rowCount) {
        beginInsertRows({}, m_rowCount, newCount - 1);
        m_rowCount = newCount;
        endInsertRows();
    } else if (newCount < m_rowCount) {
        beginRemoveRows({}, newCount, m_rowCount - 1);
        m_rowCount = newCount;
        endRemoveRows();
    }
    // first stays above last when no kept row changes, and then no signal is sent. With the same
    // components and only row 2's mark flipped, first and last are both 2.
    if (first <= last) {
        cellsChanged(first, last, 0, ColumnCount - 1);
    }
}

void ValueTableModel::markRows(const ValueTableRows& rows) {
    // Only rows that exist in the table are considered.
    const size_t marked = std::min(rows.count(), static_cast<size_t>(m_rowCount));
    int first = static_cast<int>(marked);
    int last = -1;
    for (size_t r = 0; r < marked; ++r) {
        // The colour as currently shown, override included, decides whether a row changes; a row
        // shown aqua that is now unmarked is reported.
        const bool aqua = color(static_cast<int>(r), 0) == Aqua;
        if (aqua != rows.marked(r)) {
            first = std::min(first, static_cast<int>(r));
            last = static_cast<int>(r);
        }
    }
    if (rows.components() == m_rows.components()) {
        // The same components show the same texts: the rows can take the place of the ones shown.
        std::erase_if(m_colors, [&](const auto& entry) {
            // The low two bits being 0 picks out column 0, so the column-0 overrides of these rows
            // go and the new marks show through.
            return (entry.first & 3) == 0 && static_cast<size_t>(entry.first >> 2) < marked;
        });
        m_rows = rows;
        // The limit can only rise here, up to the rows now covered.
        m_markRows = std::max(m_markRows, marked);
    } else {
        // With different components, m_rows stays as it is, and explicit column-0 colours, aqua or
        // invalid, stand in for the marks.
        for (size_t r = 0; r < marked; ++r) {
            m_colors[cellKey(static_cast<int>(r), 0)] = rows.marked(r) ? Aqua : QColor();
        }
    }
    if (first <= last) {
        cellsChanged(first, last, 0, 0);
    }
}

void ValueTableModel::holdChanges() {
    // Holds nest, and only their count is kept.
    ++m_holds;
}

void ValueTableModel::releaseChanges() {
    // A release without a hold is ignored, and inner releases only lower the count.
    if (m_holds == 0 || --m_holds > 0) {
        return;
    }
    // Rows may have been removed while held, so the range is cut to the current count. A pending
    // range of rows 0 to 9 with 5 rows left emits rows 0 to 4.
    const int lastRow = std::min(m_lastRow, m_rowCount - 1);
    if (m_firstRow <= lastRow && m_firstCol <= m_lastCol) {
        emit dataChanged(index(m_firstRow, m_firstCol), index(lastRow, m_lastCol));
    }
    // The range is reset to empty, with first above last, which cellsChanged reads as nothing
    // pending.
    m_firstRow = 0;
    m_lastRow = -1;
    m_firstCol = 0;
    m_lastCol = -1;
}

void ValueTableModel::cellsChanged(int firstRow, int lastRow, int firstCol, int lastCol) {
    if (m_holds == 0) {
        emit dataChanged(index(firstRow, firstCol), index(lastRow, lastCol));
        return;
    }
    // An empty pending range is replaced rather than merged, so the reset values 0 and -1 do not
    // widen it.
    if (m_firstRow > m_lastRow) {
        m_firstRow = firstRow;
        m_lastRow = lastRow;
        m_firstCol = firstCol;
        m_lastCol = lastCol;
        return;
    }
    // The pending range is one bounding box. Changes at row 1, column 0 and row 5, column 3 emit
    // rows 1 to 5 and columns 0 to 3, including the untouched cells between them.
    m_firstRow = std::min(m_firstRow, firstRow);
    m_lastRow = std::max(m_lastRow, lastRow);
    m_firstCol = std::min(m_firstCol, firstCol);
    m_lastCol = std::max(m_lastCol, lastCol);
}

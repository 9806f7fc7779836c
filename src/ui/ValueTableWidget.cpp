/*
 * The value table view over a ValueTableModel, counting rows with the header as row 0 and shifting
 * every row passed to the model down by fixedRows(). The constructor sets fonts, fixed row
 * heights, starting column widths, single-row selection and a delegate that frames the selected
 * row instead of filling it. beginUpdate and endUpdate nest: the outermost pair turns painting off
 * and holds the model's change notices, then releases them, turns painting back on and counts one
 * redraw. Column 0 is restretched to fill the viewport whenever the view or another column is
 * resized.
 */
#include "ui/ValueTableWidget.h"

#include "report/ValueTableRows.h"
#include "ui/DesignFonts.h"
#include "ui/ValueTableModel.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

const QColor ValueTableWidget::Aqua = ValueTableModel::Aqua;

namespace {

// Selected rows get a frame instead of a fill, so the aqua marks stay visible.
class RowFrameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The selected and focus states are taken off before the base paint, so the cell keeps its own
    // background. A dotted frame is then drawn: top and bottom lines on every cell, the left line
    // only on column 0 and the right line only on the last column, so the cells' pieces join into
    // one box around the row.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        bool selected = opt.state & QStyle::State_Selected;
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        QStyledItemDelegate::paint(painter, opt, index);
        if (!selected) {
            return;
        }
        painter->save();
        painter->setPen(QPen(opt.palette.color(QPalette::WindowText), 1, Qt::DotLine));
        // Shrinking by one pixel pulls the right and bottom lines one pixel in from the cell's
        // edge.
        QRect r = opt.rect.adjusted(0, 0, -1, -1);
        painter->drawLine(r.topLeft(), r.topRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        if (index.column() == 0) {
            painter->drawLine(r.topLeft(), r.bottomLeft());
        }
        if (index.column() == index.model()->columnCount() - 1) {
            painter->drawLine(r.topRight(), r.bottomRight());
        }
        painter->restore();
    }
};

} // namespace

ValueTableWidget::ValueTableWidget(QWidget* parent) : QTableView(parent), m_model(new ValueTableModel(this)) {
    setObjectName(QStringLiteral("ValueTable"));
    QFont cellFont = DesignFonts::font(DesignFonts::table(), 8);
    setFont(cellFont);
    QFont headerFont(cellFont);
    headerFont.setBold(true);
    horizontalHeader()->setFont(headerFont);
    // The header measures its captions when the columns arrive: in their own font, once.
    setModel(m_model);
    horizontalHeader()->setFixedHeight(RowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(RowHeight);
    // These widths come after setModel, since the header has sections only once the model's
    // columns arrive; column 0's width is replaced as soon as stretchFirstColumn runs.
    setColumnWidth(0, 313);
    setColumnWidth(1, 89);
    setColumnWidth(2, 65);
    setColumnWidth(3, 64);
    setShowGrid(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new RowFrameDelegate(this));
    // The style fills a selected row's background before the delegate draws; a clear highlight leaves
    // the cell colours to show through under the frame.
    QPalette pal = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Highlight, Qt::transparent);
    }
    setPalette(pal);
    // Fifty grid rows include the header row, so the model gets 49 rows.
    setGridRowCount(50);

    // A click on model row 0 is reported as row 1, and a header click as row 0, matching the
    // operator's numbering.
    connect(this, &QTableView::clicked, this,
            [this](const QModelIndex& index) { emit gridCellClicked(index.row() + 1, index.column()); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) { emit gridCellClicked(0, col); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int) {
        // A resize of column 0 itself, including the one stretchFirstColumn makes, does not
        // restretch.
        if (logical != 0) {
            stretchFirstColumn();
        }
    });
}

int ValueTableWidget::gridRowCount() const {
    return m_model->rowCount() + fixedRows();
}

void ValueTableWidget::setGridRowCount(int rows) {
    // For example, 50 rows leave 49 model rows below the header.
    m_model->setRows(rows - fixedRows());
}

QString ValueTableWidget::cell(int col, int row) const {
    return row < fixedRows() ? m_model->headerText(col) : m_model->text(row - fixedRows(), col);
}

void ValueTableWidget::setCell(int col, int row, const QString& text) {
    if (row < fixedRows()) {
        m_model->setHeaderText(col, text);
        return;
    }
    m_model->setText(row - fixedRows(), col, text);
}

QColor ValueTableWidget::windowColor() const {
    return palette().color(QPalette::Base);
}

QColor ValueTableWidget::cellColor(int col, int row) const {
    // An invalid model colour means no colour was set on the cell; the header row never has one,
    // so both report the window colour.
    const QColor c = row >= fixedRows() ? m_model->color(row - fixedRows(), col) : QColor();
    return c.isValid() ? c : windowColor();
}

void ValueTableWidget::setCellColor(int col, int row, const QColor& color) {
    // Colours on the header row are dropped.
    if (row < fixedRows()) {
        return;
    }
    m_model->setColor(row - fixedRows(), col, color);
}

bool ValueTableWidget::selectRowNamed(const QString& name) {
    // Column 0 holds the names; findRow returns a model row, so it is used for the index and
    // selection without any offset.
    const int r = m_model->findRow(0, name);
    if (r < 0) {
        return false;
    }
    const QModelIndex index = m_model->index(r, 0);
    setCurrentIndex(index);
    selectRow(r);
    scrollTo(index);
    return true;
}

void ValueTableWidget::clearNonFixed() {
    m_model->clearTexts();
}

void ValueTableWidget::showRows(ValueTableRows rows) {
    beginUpdate();
    m_model->showRows(std::move(rows));
    endUpdate();
}

void ValueTableWidget::markRows(const ValueTableRows& rows) {
    beginUpdate();
    m_model->markRows(rows);
    endUpdate();
}

void ValueTableWidget::beginUpdate() {
    // Only the outermost begin turns off painting and holds notices; nested calls just deepen the
    // count.
    if (m_updateDepth++ == 0) {
        setUpdatesEnabled(false);
        m_model->holdChanges();
    }
}

void ValueTableWidget::endUpdate() {
    // An endUpdate without a matching begin is ignored, so the depth never goes below zero.
    if (m_updateDepth == 0) {
        return;
    }
    if (--m_updateDepth == 0) {
        // The held notice goes out while painting is still off, so the one redraw sees every
        // change.
        m_model->releaseChanges();
        setUpdatesEnabled(true); // schedules the one redraw
        ++m_redraws;
    }
}

void ValueTableWidget::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    stretchFirstColumn();
}

// Column 0 takes whatever width the other three leave, so the columns always fill the table.
void ValueTableWidget::stretchFirstColumn() {
    // Guards against being entered again while setColumnWidth below is still reporting its own
    // resize.
    if (m_stretching) {
        return;
    }
    m_stretching = true;
    int others = columnWidth(1) + columnWidth(2) + columnWidth(3);
    // With a 600-pixel viewport and widths 89, 65 and 64, column 0 gets 600 − 218 = 382; it never
    // drops below 20 pixels.
    setColumnWidth(0, std::max(viewport()->width() - others, 20));
    m_stretching = false;
}

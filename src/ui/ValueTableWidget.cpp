#include "ui/ValueTableWidget.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

const QColor ValueTableWidget::Aqua = QColor(0, 255, 255);

namespace {

// Selected rows get a frame instead of a fill, so the aqua marks stay visible.
class RowFrameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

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

ValueTableWidget::ValueTableWidget(QWidget* parent) : QTableWidget(parent) {
    setObjectName(QStringLiteral("ValueTable"));
    setColumnCount(ColumnCount);
    setHorizontalHeaderLabels({QStringLiteral("Component"), QStringLiteral("Weight"), QStringLiteral("Volume"),
                               QStringLiteral("Other")});
    QFont cellFont(QStringLiteral("Tahoma"), 8);
    setFont(cellFont);
    QFont headerFont(cellFont);
    headerFont.setBold(true);
    horizontalHeader()->setFont(headerFont);
    horizontalHeader()->setFixedHeight(RowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(RowHeight);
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
    setGridRowCount(50);

    connect(this, &QTableWidget::cellClicked, this, [this](int row, int col) { emit gridCellClicked(row + 1, col); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) { emit gridCellClicked(0, col); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int) {
        if (logical != 0) {
            stretchFirstColumn();
        }
    });
}

void ValueTableWidget::setGridRowCount(int rows) {
    setRowCount(std::max(rows - fixedRows(), 0));
}

QTableWidgetItem* ValueTableWidget::cellItem(int col, int row) {
    QTableWidgetItem* it = item(row - 1, col);
    if (it == nullptr) {
        it = new QTableWidgetItem();
        setItem(row - 1, col, it);
    }
    return it;
}

QString ValueTableWidget::cell(int col, int row) const {
    if (row < fixedRows()) {
        QTableWidgetItem* h = horizontalHeaderItem(col);
        return h ? h->text() : QString();
    }
    QTableWidgetItem* it = item(row - 1, col);
    return it ? it->text() : QString();
}

void ValueTableWidget::setCell(int col, int row, const QString& text) {
    if (row < fixedRows()) {
        horizontalHeaderItem(col)->setText(text);
        return;
    }
    cellItem(col, row)->setText(text);
}

QColor ValueTableWidget::windowColor() const {
    return palette().color(QPalette::Base);
}

QColor ValueTableWidget::cellColor(int col, int row) const {
    QTableWidgetItem* it = row >= fixedRows() ? item(row - 1, col) : nullptr;
    if (it == nullptr || it->background().style() == Qt::NoBrush) {
        return windowColor();
    }
    return it->background().color();
}

void ValueTableWidget::setCellColor(int col, int row, const QColor& color) {
    if (row < fixedRows()) {
        return;
    }
    cellItem(col, row)->setBackground(QBrush(color));
}

bool ValueTableWidget::selectRowNamed(const QString& name) {
    for (int r = 0; r < rowCount(); ++r) {
        QTableWidgetItem* it = item(r, 0);
        if (it != nullptr && it->text() == name) {
            setCurrentCell(r, 0);
            selectRow(r);
            scrollToItem(it);
            return true;
        }
    }
    return false;
}

void ValueTableWidget::clearNonFixed() {
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            if (QTableWidgetItem* it = item(r, c)) {
                it->setText(QString());
            }
        }
    }
}

void ValueTableWidget::beginUpdate() {
    if (m_updateDepth++ == 0) {
        setUpdatesEnabled(false);
    }
}

void ValueTableWidget::endUpdate() {
    if (m_updateDepth == 0) {
        return;
    }
    if (--m_updateDepth == 0) {
        setUpdatesEnabled(true);
        viewport()->update();
        ++m_redraws;
    }
}

void ValueTableWidget::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    stretchFirstColumn();
}

// Column 0 takes whatever width the other three leave, so the columns always fill the table.
void ValueTableWidget::stretchFirstColumn() {
    if (m_stretching) {
        return;
    }
    m_stretching = true;
    int others = columnWidth(1) + columnWidth(2) + columnWidth(3);
    setColumnWidth(0, std::max(viewport()->width() - others, 20));
    m_stretching = false;
}

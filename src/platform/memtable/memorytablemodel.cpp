/*
 * Presents a TMemoryTable to a Qt table view. Each TGridColumn names a field, or none for a
 * button, and m_fieldOf caches its field index so cell data and flags read fields by index. Table
 * signals become model resets, row inserts, removals and dataChanged. attach links the view's
 * current row and the table's current row both ways, and m_syncing keeps each side from echoing
 * the other. Edits are read through the column's entry rule and written through the table's
 * current row, which is posted at once or left pending depending on m_posting. Action columns run
 * onClick one at a time.
 */
#include "platform/memtable/memorytablemodel.h"

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QTableView>

#include <algorithm>

namespace {

bool isNumeric(TFieldType type) {
    // These types align right, and only they are checked against negatives in setData.
    return type == TFieldType::Integer || type == TFieldType::Float || type == TFieldType::Money;
}

} // namespace

TGridColumn TGridColumn::data(const QString& field, const QString& caption) {
    // Every other factory starts from this one and then changes the kind or the click action.
    TGridColumn c;
    c.field = field;
    c.caption = caption;
    return c;
}

TGridColumn TGridColumn::check(const QString& field, const QString& caption) {
    TGridColumn c = data(field, caption);
    c.kind = Kind::Check;
    return c;
}

TGridColumn TGridColumn::action(const QString& field, const QString& caption,
                                std::function<void()> onClick) {
    TGridColumn c = data(field, caption);
    c.kind = Kind::Action;
    c.onClick = std::move(onClick);
    return c;
}

TGridColumn TGridColumn::button(const QString& text, const QString& caption,
                                std::function<void()> onClick) {
    // A button has no field, so displayValue shows actionText, and flags never make the cell
    // editable.
    TGridColumn c = action({}, caption, std::move(onClick));
    c.actionText = text;
    return c;
}

TGridColumn& TGridColumn::setEditable(bool on) {
    // Each setter returns the column, so the setters can be chained after a factory call.
    editable = on;
    return *this;
}

TGridColumn& TGridColumn::setWidth(int pixels) {
    width = pixels;
    return *this;
}

TGridColumn& TGridColumn::setDecimals(int count) {
    decimals = count;
    return *this;
}

TGridColumn& TGridColumn::setPeso(int share) {
    peso = share;
    return *this;
}

TGridColumn& TGridColumn::setFooter(TFooter kind) {
    footer = kind;
    return *this;
}

TGridColumn& TGridColumn::setRoleData(std::function<QVariant(const TRecordView&, int)> fn) {
    roleData = std::move(fn);
    return *this;
}

TGridColumn& TGridColumn::setActiveWhen(std::function<bool(const TRecordView&)> rule) {
    activeWhen = std::move(rule);
    return *this;
}

TMemoryTableModel::TMemoryTableModel(TMemoryTable* table, QList<TGridColumn> columns,
                                     QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_columns(std::move(columns)),
      m_rows(table->recordCount()) {
    // Each column's field is resolved once here; an unknown name throws std::invalid_argument from
    // field(). m_rows is the row count last reported to views, and it changes only inside the
    // begin/end pairs.
    for (const TGridColumn& c : m_columns)
        m_fieldOf.append(c.field.isEmpty() ? -1 : table->field(c.field).index());

    connect(table, &TMemoryTable::tableReset, this, [this] {
        // The view's own reaction to a structure change must not move the table's row; the
        // table announces its current row right after.
        const QScopedValueRollback guard(m_syncing, true);
        beginResetModel();
        m_rows = m_table->recordCount();
        endResetModel();
        // Footers are refreshed after each change that can alter a count or a sum.
        Q_EMIT footerChanged();
    });
    connect(table, &TMemoryTable::rowInserted, this, [this](int recNo) {
        const QScopedValueRollback guard(m_syncing, true);
        beginInsertRows({}, recNo, recNo);
        m_rows = m_table->recordCount();
        endInsertRows();
        Q_EMIT footerChanged();
    });
    connect(table, &TMemoryTable::rowChanged, this, [this](int recNo) {
        // Every column of the changed visible row is repainted, and footers too, because a sum may
        // have changed.
        Q_EMIT dataChanged(index(recNo, 0), index(recNo, columnCount() - 1));
        Q_EMIT footerChanged();
    });
    connect(table, &TMemoryTable::rowRemoved, this, [this](int recNo) {
        const QScopedValueRollback guard(m_syncing, true);
        beginRemoveRows({}, recNo, recNo);
        m_rows = m_table->recordCount();
        endRemoveRows();
        Q_EMIT footerChanged();
    });
}

int TMemoryTableModel::columnOf(const QString& field) const {
    // The first column that shows the field; -1 when none does.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).field == field)
            return i;
    }
    return -1;
}

TRegraDeEntrada TMemoryTableModel::entryRule(int column) const {
    // The rule is the field's, which a table made from its declaration carries; a field of the
    // window's own takes its kind, never empty.
    const int field = m_fieldOf.at(column);
    if (field >= 0 && m_table->field(field).entryRule())
        return *m_table->field(field).entryRule();
    // Without a rule on the field, a rule is built with only tipo set: the field's type, or Text
    // for a column without a field.
    TRegraDeEntrada regra;
    regra.tipo = field < 0 ? TFieldType::Text : m_table->field(field).type();
    return regra;
}

TEntradaLida TMemoryTableModel::readEntry(const QModelIndex& index, const QString& text) const {
    // Whether setData stores the text depends on the result's aceita.
    return LerEntrada(text, entryRule(index.column()));
}

int TMemoryTableModel::rowCount(const QModelIndex& parent) const {
    // Reports m_rows, not the table's count, so between a table change and its signal the view
    // keeps the count it was last told.
    return parent.isValid() ? 0 : m_rows;
}

int TMemoryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

// A row being edited shows what was typed, not yet stored.
QVariant TMemoryTableModel::shownValue(int row, int field) const {
    // Only the current row in Edit state shows pending values; a pending new row is not in the
    // view, so no grid row shows it.
    if (row == m_table->recNo() && m_table->state() == TMemoryTable::State::Edit)
        return m_table->currentValue(field);
    return m_table->value(row, field);
}

bool TMemoryTableModel::active(const TGridColumn& column, int row) const {
    // A column without a rule is active on every row; the rule gets the record of the visible row.
    return !column.activeWhen || column.activeWhen(m_table->record(row));
}

QVariant TMemoryTableModel::displayValue(const TGridColumn& column, int row) const {
    // The column's position is taken from its address in m_columns, so column must be an element
    // of m_columns, not a copy.
    const int field = m_fieldOf.at(&column - m_columns.data());
    // An inactive action shows empty text, which triggerAction reads as nothing to do. A button
    // shows its text, and an action with a field shows the field's screen text.
    if (column.kind == TGridColumn::Kind::Action && !active(column, row))
        return QString();
    if (column.kind == TGridColumn::Kind::Action && field < 0)
        return column.actionText;
    if (field < 0)
        return {};
    return memtable::toScreen(shownValue(row, field), m_table->field(field).type(),
                              column.decimals);
}

QVariant TMemoryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_table->recordCount())
        return {};
    const TGridColumn& column = m_columns.at(index.column());
    // roleData may answer any role first; an invalid answer falls through to the built-in roles.
    if (column.roleData) {
        const QVariant custom = column.roleData(m_table->record(index.row()), role);
        if (custom.isValid())
            return custom;
    }
    const int field = m_fieldOf.at(index.column());
    // A Boolean data column is drawn as a check box, like a Check column, and has no text in the
    // display and edit roles.
    const bool check = column.kind == TGridColumn::Kind::Check ||
                       (column.kind == TGridColumn::Kind::Data && field >= 0 &&
                        m_table->field(field).type() == TFieldType::Boolean);
    switch (role) {
    case Qt::DisplayRole:
        return check ? QVariant() : displayValue(column, index.row());
    case Qt::EditRole:
        return check ? QVariant() : displayValue(column, index.row());
    case Qt::CheckStateRole:
        if (!check || !active(column, index.row()))
            return {};
        // Whatever field a check column shows is read as a Boolean.
        return memtable::toBoolean(shownValue(index.row(), field), TFieldType::Boolean)
                   ? Qt::Checked
                   : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (column.kind == TGridColumn::Kind::Action || check)
            return int(Qt::AlignCenter);
        if (field >= 0 && isNumeric(m_table->field(field).type()))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool TMemoryTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only cells that flags makes editable or checkable take data; a check box stores true only
    // for Qt::Checked.
    if (!index.isValid() || index.row() >= m_table->recordCount() ||
        !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const int field = m_fieldOf.at(index.column());
    const TField& f = m_table->field(field);
    QVariant stored;
    if (role == Qt::CheckStateRole) {
        stored = value.toInt() == Qt::Checked;
    } else if (role != Qt::EditRole) {
        return false;
    } else if (value.typeId() == QMetaType::QString) {
        // Typed text goes through the column's entry rule; a refused entry leaves the table
        // untouched, and setData reports the failure.
        const TEntradaLida lida = readEntry(index, value.toString());
        if (!lida.aceita())
            return false;
        stored = lida.valor;
    } else {
        // A value an editor already holds in its own type (a date picked from a calendar).
        const TRegraDeEntrada regra = entryRule(index.column());
        // The value is refused when coercion loses it, when it is empty where the rule allows no
        // empty value, when it is a negative number where the rule allows no negatives, or when
        // DentroDosLimites rejects it.
        stored = memtable::coerce(value, f.type());
        if (stored.isValid() != value.isValid() || (!stored.isValid() && !regra.podeVazio) ||
            (!regra.podeNegativo() && isNumeric(f.type()) &&
             memtable::toFloat(stored, f.type()) < 0) ||
            !DentroDosLimites(stored, regra))
            return false;
    }
    // Another row's pending edit is posted by the move; this row's stays pending.
    if (m_posting == TPosting::AtOnce || m_table->recNo() != index.row())
        m_table->setRecNo(index.row());
    m_table->setCurrentValue(field, stored); // already in the field's own type
    // AtOnce stores the row after every cell. Otherwise the row stays pending and only its cells
    // are repainted, because shownValue shows the current row's pending values.
    if (m_posting == TPosting::AtOnce)
        m_table->post();
    else
        Q_EMIT dataChanged(this->index(index.row(), 0),
                           this->index(index.row(), columnCount() - 1));
    return true;
}

QVariant TMemoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal headers have data: the caption, and the column's peso under PapelDoPeso.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.at(section).caption;
    if (role == PapelDoPeso)
        return m_columns.at(section).peso;
    return {};
}

bool TMemoryTableModel::setHeaderData(int section, Qt::Orientation orientation,
                                      const QVariant& value, int role) {
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole) ||
        section < 0 || section >= m_columns.size())
        return false;
    // Only the model's own copy of the column is renamed.
    m_columns[section].caption = value.toString();
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags TMemoryTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const TGridColumn& column = m_columns.at(index.column());
    const int field = m_fieldOf.at(index.column());
    // A cell is editable only when its column is editable, has a field, is not an action, its
    // field is not calculated and the column is active on that row. A Check column or a Boolean
    // field becomes checkable instead of editable.
    if (!column.editable || field < 0 || column.kind == TGridColumn::Kind::Action ||
        m_table->isCalculated(field) || !active(column, index.row()))
        return result;
    const bool check = column.kind == TGridColumn::Kind::Check ||
                       m_table->field(field).type() == TFieldType::Boolean;
    return result | (check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

QVariant TMemoryTableModel::footerValue(int column) const {
    if (column < 0 || column >= m_columns.size())
        return {};
    const TGridColumn& c = m_columns.at(column);
    const int field = m_fieldOf.at(column);
    // Count is the number of visible rows. Sum follows the field's type: Money adds cents, Integer
    // whole numbers, and any other type adds doubles.
    switch (c.footer) {
    case TFooter::None:
        return {};
    case TFooter::Count:
        return m_table->recordCount();
    case TFooter::Sum:
        if (field < 0)
            return {};
        switch (m_table->field(field).type()) {
        case TFieldType::Money:
            return m_table->sumCents(c.field);
        case TFieldType::Integer:
            return m_table->sumInteger(c.field);
        default:
            return m_table->sumFloat(c.field);
        }
    }
    return {};
}

QString TMemoryTableModel::footerText(int column) const {
    const QVariant v = footerValue(column);
    if (!v.isValid())
        return {};
    const TGridColumn& c = m_columns.at(column);
    // A count is written as a plain number. A sum goes through toScreen with the column's
    // decimals; for example, a Money sum of 123450 cents reads "1.234,50".
    if (c.footer == TFooter::Count)
        return QString::number(v.toInt());
    const TFieldType type = m_table->field(m_fieldOf.at(column)).type();
    return memtable::toScreen(v, type, c.decimals);
}

bool TMemoryTableModel::triggerAction(const QModelIndex& index) {
    // m_acting refuses a second action while one is running.
    if (m_acting || !index.isValid() || index.row() >= m_table->recordCount())
        return false;
    const TGridColumn& column = m_columns.at(index.column());
    if (column.kind != TGridColumn::Kind::Action)
        return false;
    const int row = index.row();
    // The clicked row becomes current first, so onClick reads that row.
    if (m_posting == TPosting::AtOnce || m_table->recNo() != row)
        m_table->setRecNo(row);
    // Checked after the move; an empty shown text means the action is inactive on this row.
    if (displayValue(column, row).toString().isEmpty())
        return false;
    const int col = index.column();
    // self becomes null if onClick destroys the model, so no member is touched afterwards.
    const QPointer<TMemoryTableModel> self(this);
    // The action may wait for the back end or ask the user: clicks queued meanwhile are not
    // new actions.
    m_acting = true;
    try {
        if (column.onClick)
            column.onClick();
    } catch (...) {
        // A request that could not be sent ends the action too; the next click acts.
        if (self)
            m_acting = false;
        throw;
    }
    // actionTriggered is sent only after a normal return, and only while the model still exists.
    if (!self)
        return true;
    m_acting = false;
    Q_EMIT actionTriggered(col, row);
    return true;
}

bool TMemoryTableModel::postPending() {
    if (m_view) {
        // An open editor is committed through the view before posting, so the table's pending row
        // holds its text. commitData and closeEditor are protected slots of the view, so they are
        // called by name.
        if (QWidget* editor = m_view->indexWidget(m_view->currentIndex())) {
            QMetaObject::invokeMethod(m_view, "commitData", Qt::DirectConnection,
                                      Q_ARG(QWidget*, editor));
            QMetaObject::invokeMethod(
                m_view, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, editor),
                Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
        }
    }
    return m_table->post();
}

bool TMemoryTableModel::eventFilter(QObject* watched, QEvent* event) {
    // Remembers whether the last press on the viewport was a double click, so the clicked signal
    // that follows it does not run an action.
    if (m_view && watched == m_view->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            m_doubleClick = false;
        else if (event->type() == QEvent::MouseButtonDblClick)
            m_doubleClick = true;
    }
    // The event is always passed on, never swallowed.
    return QAbstractTableModel::eventFilter(watched, event);
}

void TMemoryTableModel::attach(QTableView* view) {
    // The view is kept for postPending, for the event filter and for follow; the model is set
    // before the column widths, which need the columns to exist.
    m_view = view;
    view->setModel(this);
    for (int i = 0; i < m_columns.size(); ++i) {
        // A fixed width never clips its own header: the header's font may be wider than the
        // one the width was chosen with.
        const QFontMetrics letras = view->horizontalHeader()->fontMetrics();
        // Example: a caption 60 px wide with a 7 px average character needs 60 + 14 + 8 = 82 px,
        // so a set width of 70 becomes 82. A width of 0 or less leaves the view's default.
        const int cabecalho = m_columns.at(i).caption.isEmpty()
                                  ? 0
                                  : letras.horizontalAdvance(m_columns.at(i).caption) +
                                        2 * letras.averageCharWidth() + 8;
        if (m_columns.at(i).width > 0)
            view->setColumnWidth(i, std::max(m_columns.at(i).width, cabecalho));
    }
    view->viewport()->installEventFilter(this);
    connect(view, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // A click that is part of a double click triggers no action.
        if (!m_doubleClick)
            triggerAction(index);
    });
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // When m_syncing is set, the change came from the table or from a model reset, so
                // it is not sent back to the table.
                if (m_syncing || !current.isValid())
                    return;
                // A row change may read from the back end and throw (the connection dropped):
                // the flag must fall back, or the view and the table part for good.
                const QScopedValueRollback guard(m_syncing, true);
                m_table->setRecNo(current.row());
            });
    auto follow = [this] {
        // Moves the view to the table's current row and keeps the view's column. It does nothing
        // during a sync, once the view is gone, or when the table has no current row.
        if (m_syncing || !m_view || m_table->recNo() < 0)
            return;
        const QScopedValueRollback guard(m_syncing, true);
        const int column = std::max(m_view->currentIndex().column(), 0);
        m_view->setCurrentIndex(index(m_table->recNo(), column));
    };
    connect(m_table, &TMemoryTable::currentChanged, this, follow);
    // Called once, so the view starts on the table's current row.
    follow();
}

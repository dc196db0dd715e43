#pragma once

#include "platform/lerentrada.h"
#include "platform/memtable/memorytable.h"

#include <QAbstractTableModel>
#include <QPointer>

class QTableView;

enum class TFooter { None, Count, Sum };

// When an edit or tick made in the grid is stored (posted) in the table.
enum class TPosting {
    AtOnce, // every edit and tick posts its row
    // The row stays pending (in edit state) until its "Salvar" cell, a move to another row or
    // a closing button (postPending) posts it.
    Pending
};

// The header's role that answers a column's width weight (TGridColumn::peso) to the grid's width
// fit (TColunasNaLargura); a table widget's header item carries it under the same role.
inline constexpr int PapelDoPeso = Qt::UserRole + 1;

// One column of a grid over an in-memory table. Built with the named constructors and the
// chainable setters: TGridColumn::data("valor", "Valor").setEditable().setFooter(TFooter::Sum).
struct TGridColumn {
    enum class Kind {
        Data,   // the field's value, formatted for the screen
        Action, // a button-like text cell: a click runs onClick on that row
        Check   // a check box bound to a boolean field
    };
    QString field;   // the table field shown; a button column has none
    QString caption; // header text
    Kind kind = Kind::Data;
    QString actionText; // text of a button column ("Salvar", "Apagar", ...)
    bool editable = false;
    int width = 0;    // pixels; 0 leaves the view's default
    int decimals = 2; // shown decimals of a float field
    // The column's share of what the grid's width fit leaves over once every title and action
    // reads whole; 0: as wide as its widest cell (times, rooms, phones, batches read whole).
    int peso = 0;
    TFooter footer = TFooter::None;
    // Runs with the clicked row made current. An action cell whose text is empty does nothing.
    std::function<void()> onClick;
    // Optional per-cell data for any role (colours, tooltips, a different display text);
    // an invalid result falls back to the default.
    std::function<QVariant(const TRecordView&, int role)> roleData;
    // Rows where the column applies: an editable cell takes typing, an action cell shows its
    // text and acts, and a check cell shows its box, only on rows where it holds (a paid row is
    // read-only and has no "Apagar"). Empty: every row.
    std::function<bool(const TRecordView&)> activeWhen;

    static TGridColumn data(const QString& field, const QString& caption = {});
    static TGridColumn check(const QString& field, const QString& caption = {});
    // An action cell showing its field's text; rows whose text is empty have no button.
    static TGridColumn action(const QString& field, const QString& caption,
                              std::function<void()> onClick);
    // An action cell showing the same text on every row.
    static TGridColumn button(const QString& text, const QString& caption,
                              std::function<void()> onClick);

    TGridColumn& setEditable(bool on = true);
    TGridColumn& setWidth(int pixels);
    TGridColumn& setDecimals(int count);
    TGridColumn& setPeso(int share);
    TGridColumn& setFooter(TFooter kind);
    TGridColumn& setRoleData(std::function<QVariant(const TRecordView&, int role)> fn);
    TGridColumn& setActiveWhen(std::function<bool(const TRecordView&)> rule);
};

// A QTableView model over a TMemoryTable: one row per visible table row, in the table's order.
// Dates show as dd/MM/yyyy, times hh:mm, money and floats with the comma and thousands point.
// Edits and ticks make the row current and set the field; they post it at once or leave it
// pending (TPosting), so the table's post signals and save hook see every change. Footer
// values (count, sum; money sums in cents) are computed over the visible rows.
class TMemoryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TMemoryTableModel(TMemoryTable* table, QList<TGridColumn> columns, QObject* parent = nullptr);

    TMemoryTable* table() const { return m_table; }
    void setPosting(TPosting posting) { m_posting = posting; }
    TPosting posting() const { return m_posting; }
    // Posts the row an edit left pending, with the text still open in a cell editor: for the
    // closing buttons and the close box. False when the table's save hook refused it (the
    // window then stays open).
    bool postPending();
    const QList<TGridColumn>& columns() const { return m_columns; }
    int columnOf(const QString& field) const; // first column showing the field, or -1
    // What typing into a cell of the column accepts (its field's rule: TField::setEntryRule),
    // and a text typed there read by it.
    TRegraDeEntrada entryRule(int column) const;
    TEntradaLida readEntry(const QModelIndex& index, const QString& text) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Typed text is read by the column's entry rule; a refused text (readEntry) leaves the row
    // as it was and returns false.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // A column's caption, for grids whose titles follow what they show.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Footer of a column: count as int, sums as qint64 (money in cents, integers) or double;
    // invalid when the column has no footer. footerText() formats it for the screen.
    QVariant footerValue(int column) const;
    QString footerText(int column) const;

    // What a click on a cell does: an action cell makes its row current and runs its action.
    // Returns true when an action ran. In pending posting a click on the pending row's own
    // cell leaves the row pending for its action ("Salvar" posts it, "Apagar" drops it).
    bool triggerAction(const QModelIndex& index);

    // Shows the model in `view`: column widths, clicks on action cells, and the view's current
    // row kept equal to the table's current row in both directions. Action cells act once per
    // click: the second click of a double click, and a click while an action still runs, do
    // nothing (the first click may have removed its row, and the second would land on the
    // next one).
    void attach(QTableView* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    void actionTriggered(int column, int recNo);
    void footerChanged();

private:
    QVariant displayValue(const TGridColumn& column, int row) const;
    QVariant shownValue(int row, int field) const;
    bool active(const TGridColumn& column, int row) const;

    TMemoryTable* m_table;
    QList<TGridColumn> m_columns;
    QList<int> m_fieldOf; // field index per column, -1 for none
    int m_rows = 0;       // row count as last announced to views
    QPointer<QTableView> m_view;
    bool m_syncing = false;
    TPosting m_posting = TPosting::AtOnce;
    bool m_doubleClick = false; // the press under way is the second of a double click
    bool m_acting = false;      // an action cell's action is running
};

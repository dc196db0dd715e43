#pragma once

#include "platform/memtable/field.h"
#include "platform/memtable/recordview.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

struct TFieldDef {
    TFieldDef(QString name, TFieldType type = TFieldType::Text, QString path = {})
        : name(std::move(name)), type(type), path(std::move(path)) {}
    QString name;
    TFieldType type;
    QString path; // JSON member path; empty means the field's name
};

struct TSortKey {
    TSortKey(QString field, bool descending = false,
             Qt::CaseSensitivity caseSensitivity = Qt::CaseSensitive)
        : field(std::move(field)), descending(descending), caseSensitivity(caseSensitivity) {}
    QString field;
    bool descending;
    Qt::CaseSensitivity caseSensitivity;
};

struct TLocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false; // text fields: the stored text starts with the key
};

// The rows of one list kept in memory: named typed fields, a current row, append/edit/post/
// delete, sorting, a filter and lookups. Grids show it through TMemoryTableModel.
//
// Rows are stored in their sorted order; the filter hides rows without removing them. The
// current row is counted among the visible rows (recNo 0..recordCount()-1, -1 when none).
// Moving the current row while a row is being edited or appended posts it first.
class TMemoryTable : public QObject {
    Q_OBJECT
public:
    enum class State { Browse, Edit, Insert };
    using Filter = std::function<bool(const TRecordView&)>;
    using RowFiller = std::function<void(const QJsonObject&)>;
    using Less = std::function<bool(const TRecordView&, const TRecordView&)>;
    // Stores the pending row elsewhere (the back end) while its fields read the pending values;
    // false refuses the post.
    using SaveHook = std::function<bool()>;
    // The value of a calculated field, from the other fields of the same row: money in cents,
    // any other type as setValue takes it; an invalid value leaves the field null.
    using Calculation = std::function<QVariant(const TRecordView&)>;

    explicit TMemoryTable(QObject* parent = nullptr);
    TMemoryTable(std::initializer_list<TFieldDef> fields, QObject* parent = nullptr);
    ~TMemoryTable() override;

    // Structure. Fields are added before the first row.
    TField& addField(const QString& name, TFieldType type, const QString& path = {});
    // A field that is a function of its row (a net value, a balance): evaluated when a row is
    // loaded or appended and again after every change of the row, pending or stored, so grids,
    // footers, sorting, filters and report templates read it like any other field. It is never
    // read from a reply and cannot be written; bodies name the members they send, so it is never
    // sent. Calculations run in the order the fields were added and may read earlier ones.
    TField& addCalculatedField(const QString& name, TFieldType type, Calculation calculation);
    bool isCalculated(int field) const;
    int fieldCount() const { return int(m_fields.size()); }
    int fieldIndex(const QString& name) const; // -1 when there is no such field
    TField& field(const QString& name) const;  // throws std::invalid_argument when unknown
    TField& field(int index) const;
    TField& operator[](const QString& name) const { return field(name); }

    // Loading. emptyTable() drops every row; appendJson() appends one row per object of the
    // array, each field read from its member path (a missing or null member leaves it null),
    // then runs `filler` with the object while the row is pending, so computed fields can be
    // set; loading sends no post signals. The last appended row becomes current.
    void emptyTable();
    void appendJson(const QJsonArray& rows, const RowFiller& filler = {});
    // The same from a reply body; false (and nothing appended) when it is not a JSON array.
    bool appendJson(const QByteArray& body, const RowFiller& filler = {});
    // Replaces every row by those of `other`, a table of the same fields, which is left empty:
    // a list loaded aside while its pages came takes the place of the shown one at once. The
    // first row becomes current. Throws std::invalid_argument when the fields differ.
    void takeRows(TMemoryTable& other);

    // Rows and the current row.
    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.isEmpty(); }
    int recNo() const { return m_cur; }
    void setRecNo(int recNo);
    void first();
    void last();
    void next(); // past the last row sets eof() and stays on the last row
    void prior();
    bool eof() const { return m_eof || m_view.isEmpty(); }
    bool bof() const { return m_bof || m_view.isEmpty(); }

    // Editing the current row.
    State state() const { return m_state; }
    void append(); // a new empty pending row, stored at the end by post()
    void edit();   // the current row becomes pending; no effect without a current row
    // Stores the pending row; false when the save hook refused it. A refused row is dropped:
    // the table keeps, and the grid shows again, the values stored before the edit (a refused
    // new row is not added).
    bool post();
    void cancel();    // drops the pending row
    void deleteRow(); // deletes the current row; the next one (or the new last) becomes current

    // The one way to save a row when it is posted: the hook runs after beforePost, on user
    // edits only (loading never runs it).
    void setSaveHook(SaveHook hook) { m_saveHook = std::move(hook); }

    // Order, filter, lookup.
    void sortOnFields(const QList<TSortKey>& keys);
    void sortOnFields(const QStringList& fields, bool descending = false);
    // An order no field gives by itself; rows it finds equal keep their order.
    void sortBy(const Less& less);
    void setFilter(const Filter& filter); // rows for which it is false are hidden
    void clearFilter();
    bool isFiltered() const { return bool(m_filter); }
    // Makes the first visible row whose field equals `value` current; false (current row
    // unchanged) when none does.
    bool locate(const QString& field, const QVariant& value, TLocateOptions options = {});

    // Reading any visible row without moving the current one.
    QVariant value(int recNo, int field) const;
    QVariant value(int recNo, const QString& field) const;
    TRecordView record(int recNo) const;

    // Totals over the visible rows.
    qint64 sumCents(const QString& field) const;
    qint64 sumInteger(const QString& field) const;
    double sumFloat(const QString& field) const;

    // Used by TField and TRecordView.
    QVariant currentValue(int field) const;
    void setCurrentValue(int field, const QVariant& canonical);
    QVariant storedValue(int row, int field) const;
    QVariant pendingValue(int field) const { return m_pending.value(field); }

Q_SIGNALS:
    void currentChanged(); // the current row moved (or the rows were replaced)
    void beforePost();     // the pending row is about to be stored; fields read it
    void afterPost();
    void tableReset(); // rows loaded, emptied, sorted or filtered
    void rowInserted(int recNo);
    void rowChanged(int recNo);
    void rowRemoved(int recNo);

private:
    bool passes(int row) const;
    // The values of one field over the visible rows, each converted, added up.
    template <typename Number>
    Number sum(const QString& name, Number (*convert)(const QVariant&, TFieldType)) const;
    void rebuildView(int keepRow);
    // Puts the stored rows in the order `less` (of stored row numbers) gives, the current row
    // kept.
    void reorder(const std::function<bool(int, int)>& less);
    void setCurrent(int recNo);
    void postPending();
    // Evaluates the calculated fields of `row` (the pending row, or a stored one) in place.
    void calculate(QVariantList& row, int storedRow) const;
    int currentRow() const { return m_cur < 0 ? -1 : m_view.at(m_cur); }

    std::vector<std::unique_ptr<TField>> m_fields;
    std::vector<Calculation> m_calculations; // per field; empty for a stored field
    QList<QVariantList> m_rows;              // stored rows
    QList<int> m_view;                       // stored rows that pass the filter, in order
    int m_cur = -1;
    bool m_eof = false;
    bool m_bof = false;
    State m_state = State::Browse;
    QVariantList m_pending;
    Filter m_filter;
    SaveHook m_saveHook;
    bool m_loading = false;
};
